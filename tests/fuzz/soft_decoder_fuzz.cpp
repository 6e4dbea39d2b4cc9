// The soft-decision decoder on any G and any soft values: raw int8 values,
// 3-bit ones, raw floats (NaN, infinities and subnormals included) and small
// floats that tie often, with an erasure pattern on top. Every supported path
// must give the plain reference's bits (the float one for floats), on one decoder that is used again
// with a shorter input. The trellis work is bounded so that one input stays fast.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/decoding.h"
#include "engine/soft_decoding.h"
#include "fuzz_input.h"

namespace {

enum class Values { kRawInt8, kSoft3, kRawFloat, kSmallFloat };

float SmallFloat(std::uint8_t byte) {
  switch (byte) {
    case 0x80:
      return std::numeric_limits<float>::quiet_NaN();
    case 0x81:
      return std::numeric_limits<float>::infinity();
    case 0x82:
      return -std::numeric_limits<float>::infinity();
    default:
      return static_cast<float>(static_cast<std::int8_t>(byte) % 8) / 4.0f;
  }
}

// Decodes `soft` on every path with `decoder` and compares with the reference.
template <typename Value, typename Decode, typename Reference>
void CheckEveryPath(viterbi::SoftViterbiDecoder& decoder, std::span<const Value> soft,
                    const viterbi::Code& code, unsigned metric_bits_low, unsigned metric_bits_high,
                    Decode decode, Reference reference) {
  int& messages = viterbi::fuzzing::MessageCount();
  messages = 0;
  const viterbi::Checked<viterbi::BitString> checked = reference(soft, code);
  const viterbi::BitString expected = checked ? *checked : viterbi::BitString();
  const std::size_t n = soft.size() / 3;
  const std::size_t m = code.Memory();
  if (messages != 0 || (checked && (expected.size() != (n > m ? n - m : 0) ||
                                    expected.find_first_not_of("01") != std::string::npos))) {
    std::abort();
  }
  for (const viterbi::SoftPath path : viterbi::SupportedSoftPaths()) {
    const viterbi::Checked<viterbi::BitString> bits = decode(decoder, soft, path);
    if (bits.ok() != checked.ok() || bits.refusal() != checked.refusal() ||
        (bits && *bits != expected) || messages != 0) {
      std::abort();
    }
    // The asked path or a slower one it falls back to.
    if (!expected.empty() &&
        (decoder.LastMetricBits() < metric_bits_low ||
         decoder.LastMetricBits() > metric_bits_high || decoder.LastPath() > path)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  viterbi::MatrixRows g;
  g.row1 = viterbi::fuzzing::NextString(data, 17);
  g.row2 = viterbi::fuzzing::NextString(data, 17);
  g.row3 = viterbi::fuzzing::NextString(data, 17);
  // Positions where this pattern holds "0" are erased (value 0), periodically.
  const std::string erasures = viterbi::fuzzing::NextString(data, 12);
  const auto kind = static_cast<Values>(data.ConsumeIntegralInRange<int>(0, 3));
  const std::vector<std::uint8_t> rest = data.ConsumeRemainingBytes<std::uint8_t>();

  const std::size_t states =
      g.row1.size() >= 1 && g.row1.size() <= 17 ? std::size_t{1} << (g.row1.size() - 1) : 1;
  if (states * (rest.size() / 3 + 1) > (std::size_t{1} << 20)) {
    return 0;
  }
  const auto erased = [&](std::size_t i) {
    return !erasures.empty() && erasures[i % erasures.size()] == '0';
  };

  int& messages = viterbi::fuzzing::MessageCount();
  messages = 0;
  const viterbi::Checked<viterbi::Code> code = viterbi::MakeCode(g);
  if (messages != 0) {
    std::abort();
  }
  if (!code) {
    return 0;
  }
  viterbi::SoftViterbiDecoder decoder(*code);
  if (decoder.Memory() != g.row1.size() - 1) {
    std::abort();
  }

  if (kind == Values::kRawInt8 || kind == Values::kSoft3) {
    std::vector<std::int8_t> soft(rest.size());
    for (std::size_t i = 0; i < soft.size(); ++i) {
      const auto value = static_cast<std::int8_t>(rest[i]);
      soft[i] = erased(i)                ? 0
                : kind == Values::kSoft3 ? static_cast<std::int8_t>(value % 8)
                                         : value;
    }
    const auto decode = [](viterbi::SoftViterbiDecoder& d, std::span<const std::int8_t> s,
                           viterbi::SoftPath path) { return d.Decode(s, path); };
    const auto reference = [](std::span<const std::int8_t> s, const viterbi::Code& c) {
      return viterbi::SoftViterbiDecodeReference(s, c);
    };
    const std::span<const std::int8_t> all(soft);
    CheckEveryPath(decoder, all, *code, 8, 16, decode, reference);
    // The same decoder again, with its buffers from the longer input.
    CheckEveryPath(decoder, all.first(soft.size() / 2), *code, 8, 16, decode, reference);
  } else {
    std::vector<float> soft;
    if (kind == Values::kRawFloat) {
      soft.resize(rest.size() / sizeof(float));
      if (!soft.empty()) {
        std::memcpy(soft.data(), rest.data(), soft.size() * sizeof(float));
      }
    } else {
      for (const std::uint8_t byte : rest) {
        soft.push_back(SmallFloat(byte));
      }
    }
    for (std::size_t i = 0; i < soft.size(); ++i) {
      if (erased(i)) {
        soft[i] = 0;
      }
    }
    const auto decode = [](viterbi::SoftViterbiDecoder& d, std::span<const float> s,
                           viterbi::SoftPath path) { return d.DecodeUnquantised(s, path); };
    const auto reference = [](std::span<const float> s, const viterbi::Code& c) {
      return viterbi::SoftViterbiDecodeUnquantisedFloatReference(s, c);
    };
    const std::span<const float> all(soft);
    CheckEveryPath(decoder, all, *code, 32, 32, decode, reference);
    CheckEveryPath(decoder, all.first(soft.size() / 2), *code, 32, 32, decode, reference);
  }
  return 0;
}
