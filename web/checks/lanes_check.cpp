// The frames-side-by-side decoders of the browser edition (WebAssembly SIMD
// lanes) against the single-frame decoders, frame by frame, run under node by
// web/tests/lanes.test.cjs: codes of K = 2 .. 10, plain and punctured, noisy
// code sequences, ties, values beyond 8-bit metrics and groups that are not
// whole, for int8 soft values (byte lanes) and unquantised ones (float lanes).
// Prints one line per case, "kind name frames in-lanes mismatches", and exits
// with 1 when a frame differs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/interleaved_decoding.h"
#include "engine/soft_decoding.h"

namespace {

using viterbi::BitString;
using viterbi::Code;
using viterbi::CodeRows;
using viterbi::MatrixRows;

enum class Values {
  kNoisy,     // 3-bit values (unquantised: +-1 with noise)
  kTies,      // all 0: every branch costs the same
  kAnyValue,  // -128 .. 127: no 8-bit metrics, the single-frame decoder instead;
              // unquantised: infinities, NaN, -0, subnormals and huge values too
};

struct Case {
  const char* name;
  std::size_t k;
  bool punctured;
  Values values;
  std::size_t frames;
  MatrixRows g = {};  // random rows of K columns when empty
};

BitString RandomRow(std::mt19937& rng, std::size_t k) {
  BitString row(k, '0');
  for (char& c : row) {
    c = rng() % 2 != 0 ? '1' : '0';
  }
  row.front() = '1';
  return row;
}

}  // namespace

int main() {
  const Case cases[] = {
      {"K3", 3, false, Values::kNoisy, 32},
      {"K5 punctured", 5, true, Values::kNoisy, 45},
      {"K6", 6, false, Values::kNoisy, 64},
      {"K7", 7, false, Values::kNoisy, 40},
      {"K7 punctured", 7, true, Values::kNoisy, 7},
      {"K9", 9, false, Values::kNoisy, 33},
      {"K7 ties", 7, false, Values::kTies, 32},
      {"K7 any value", 7, false, Values::kAnyValue, 32},
      {"K10", 10, false, Values::kNoisy, 37},
      {"K13", 13, false, Values::kNoisy, 9},
      {"K2", 2, false, Values::kNoisy, 32},
      // 18 ones: 3-bit values just within 8-bit metrics.
      {"K9 (557, 663, 711)", 9, false, Values::kNoisy, 32, {"101101111", "110110011", "111001001"}},
  };
  bool all_equal = true;
  std::mt19937 rng(0);
  for (const Case& c : cases) {
    CodeRows rows{c.g.row1.empty()
                      ? MatrixRows{RandomRow(rng, c.k), RandomRow(rng, c.k), RandomRow(rng, c.k)}
                      : c.g};
    if (c.punctured) {
      rows.puncturing = MatrixRows{"11", "10", "01"};
    }
    const Code code = *viterbi::MakeCode(rows);
    const std::size_t steps = 100 + c.k - 1;
    const std::vector<std::uint8_t>& pattern = code.SentPattern();
    std::vector<std::vector<std::int8_t>> soft(c.frames, std::vector<std::int8_t>(3 * steps));
    std::vector<std::vector<float>> unquantised(c.frames, std::vector<float>(3 * steps));
    std::normal_distribution<float> noise(0.0f, 0.8f);
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float specials[] = {kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN(),
                              -0.0f,     1e-40f,     -3e38f,
                              3e38f,     1.0f};
    for (std::size_t f = 0; f < c.frames; ++f) {
      for (std::size_t i = 0; i < 3 * steps; ++i) {
        std::int8_t value = 0;
        float real = 0.0f;
        switch (c.values) {
          case Values::kNoisy:
            value = static_cast<std::int8_t>(2 * static_cast<int>(rng() % 8) - 7);
            real = (rng() % 2 != 0 ? 1.0f : -1.0f) + noise(rng);
            break;
          case Values::kTies:
            break;
          case Values::kAnyValue:
            value = static_cast<std::int8_t>(static_cast<int>(rng() % 256) - 128);
            real = rng() % 4 == 0 ? specials[rng() % 8] : noise(rng);
            break;
        }
        // Punctured positions are neutral.
        const bool sent = pattern[i % pattern.size()] != 0;
        soft[f][i] = sent ? value : 0;
        unquantised[f][i] = sent ? real : 0.0f;
      }
    }
    viterbi::SoftViterbiDecoder single(code);
    viterbi::InterleavedViterbi lanes(code);
    std::vector<BitString> decoded(c.frames);
    const auto report = [&](const char* kind, const auto& frames, const auto& decode) {
      std::size_t mismatches = 0;
      for (std::size_t f = 0; f < c.frames; ++f) {
        mismatches += *decode(frames[f]) != decoded[f] ? 1 : 0;
      }
      all_equal = all_equal && mismatches == 0;
      std::printf("%s %s %zu %zu %zu\n", kind, c.name, c.frames, lanes.LastSideBySide(),
                  mismatches);
    };
    std::vector<std::span<const std::int8_t>> soft_spans(soft.begin(), soft.end());
    lanes.DecodeSoft(soft_spans, decoded);
    report("int8", soft_spans,
           [&](std::span<const std::int8_t> frame) { return single.Decode(frame); });
    std::vector<std::span<const float>> float_spans(unquantised.begin(), unquantised.end());
    lanes.DecodeUnquantised(float_spans, decoded);
    report("float", float_spans,
           [&](std::span<const float> frame) { return single.DecodeUnquantised(frame); });
  }
  return all_equal ? 0 : 1;
}
