// The frames-side-by-side decoders of the browser edition (WebAssembly SIMD
// lanes) against the single-frame decoders, frame by frame, run under node by
// web/tests/lanes.test.cjs: codes of K = 2 .. 10, plain and punctured, noisy
// code sequences, ties, values beyond 8-bit metrics and groups that are not
// whole. Prints one line per case, "name frames in-lanes mismatches", and
// exits with 1 when a frame differs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  kNoisy,     // 3-bit values of a code sequence, one in eight of the wrong sign
  kTies,      // all 0: every branch costs the same
  kAnyValue,  // -128 .. 127: no 8-bit metrics, the single-frame decoder instead
};

struct Case {
  const char* name;
  std::size_t k;
  bool punctured;
  Values values;
  std::size_t frames;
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
      {"K10 (frame by frame)", 10, false, Values::kNoisy, 5},
      {"K2", 2, false, Values::kNoisy, 32},
  };
  bool all_equal = true;
  std::mt19937 rng(0);
  for (const Case& c : cases) {
    CodeRows rows{{RandomRow(rng, c.k), RandomRow(rng, c.k), RandomRow(rng, c.k)}};
    if (c.punctured) {
      rows.puncturing = MatrixRows{"11", "10", "01"};
    }
    const Code code = *viterbi::MakeCode(rows);
    const std::size_t steps = 100 + c.k - 1;
    std::vector<std::vector<std::int8_t>> soft(c.frames, std::vector<std::int8_t>(3 * steps));
    const std::vector<std::uint8_t>& pattern = code.SentPattern();
    for (std::vector<std::int8_t>& frame : soft) {
      for (std::size_t i = 0; i < frame.size(); ++i) {
        std::int8_t value = 0;
        switch (c.values) {
          case Values::kNoisy:
            value = static_cast<std::int8_t>(2 * static_cast<int>(rng() % 8) - 7);
            break;
          case Values::kTies:
            break;
          case Values::kAnyValue:
            value = static_cast<std::int8_t>(static_cast<int>(rng() % 256) - 128);
            break;
        }
        // Punctured positions are neutral.
        frame[i] = pattern[i % pattern.size()] != 0 ? value : 0;
      }
    }
    std::vector<std::span<const std::int8_t>> spans(soft.begin(), soft.end());
    std::vector<BitString> decoded(c.frames);
    viterbi::InterleavedViterbi lanes(code);
    lanes.DecodeSoft(spans, decoded);
    viterbi::SoftViterbiDecoder single(code);
    std::size_t mismatches = 0;
    for (std::size_t f = 0; f < c.frames; ++f) {
      mismatches += *single.Decode(spans[f]) != decoded[f] ? 1 : 0;
    }
    all_equal = all_equal && mismatches == 0;
    std::printf("%s %zu %zu %zu\n", c.name, c.frames, lanes.LastSideBySide(), mismatches);
  }
  return all_equal ? 0 : 1;
}
