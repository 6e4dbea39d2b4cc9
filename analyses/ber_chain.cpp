#include "analyses/ber_chain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/trellis_table.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace viterbi {

namespace {

// Compiled for AVX-512 and AVX2 as well, the compiler picking one at run time;
// the loops below are written so that it vectorises them. Every operation is
// rounded on its own (no fused multiply-add, see CMakeLists.txt), so each
// build gives the same values.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define VITERBI_NOISE_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VITERBI_NOISE_KERNEL
#endif

constexpr float kLn2 = 0.693147180559945309f;
constexpr float kSqrtHalf = 0.707106781186547524f;
constexpr float kHalfPi = 1.57079632679489662f;
constexpr std::size_t kNoiseLanes = 8;

// std::bit_cast, which the browser build's C++ library (em++ 3.1.6) lacks.
template <typename To, typename From>
inline To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

// ln x for x in (0, 1]: x = f 2^e with f in [sqrt(1/2), sqrt(2)), then
// ln f = 2 atanh(s), s = (f - 1) / (f + 1), |s| <= 0.172, by its series.
inline float Log(float x) {
  const std::uint32_t bits = BitCast<std::uint32_t>(x);
  const float half = BitCast<float>((bits & 0x007FFFFFu) | 0x3F000000u);  // [1/2, 1)
  // Written without branches so that the loops around it vectorise.
  const std::int32_t low = half < kSqrtHalf ? 1 : 0;
  const float f = half * static_cast<float>(1 + low);
  const std::int32_t e = static_cast<std::int32_t>(bits >> 23) - 126 - low;
  const float s = (f - 1.0f) / (f + 1.0f);
  const float s2 = s * s;
  const float series = 1.0f + s2 * (1.0f / 3 + s2 * (1.0f / 5 + s2 * (1.0f / 7 + s2 * (1.0f / 9))));
  return static_cast<float>(e) * kLn2 + 2.0f * s * series;
}

// xoshiro256++ in kNoiseLanes lanes side by side, in one vector (a 512-bit
// register where the CPU has them, whose rotations are single instructions):
// block b gives word k = b kNoiseLanes + l from lane l, split into its low
// half low[k] and high half high[k].
using Words = std::uint64_t __attribute__((vector_size(8 * kNoiseLanes)));
using Halves = std::uint32_t __attribute__((vector_size(4 * kNoiseLanes)));

struct LaneStates {
  Words s[4];
};

VITERBI_NOISE_KERNEL
void XoshiroLanes(LaneStates& states, std::uint32_t* low, std::uint32_t* high, std::size_t blocks) {
  Words s0 = states.s[0];
  Words s1 = states.s[1];
  Words s2 = states.s[2];
  Words s3 = states.s[3];
  for (std::size_t b = 0; b < blocks; ++b) {
    const Words sum = s0 + s3;
    const Words result = ((sum << 23) | (sum >> 41)) + s0;
    const Words t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = (s3 << 45) | (s3 >> 19);
    const Halves lo = __builtin_convertvector(result, Halves);
    const Halves hi = __builtin_convertvector(result >> 32, Halves);
    std::memcpy(low + b * kNoiseLanes, &lo, sizeof lo);
    std::memcpy(high + b * kNoiseLanes, &hi, sizeof hi);
  }
  states = {{s0, s1, s2, s3}};
}

// n2 = ceil(n / 2) pairs: out[i] = r cos(theta), out[n2 + i] = r sin(theta).
VITERBI_NOISE_KERNEL
void BoxMuller(const std::uint32_t* low, const std::uint32_t* high, std::size_t pairs, float* out) {
  for (std::size_t i = 0; i < pairs; ++i) {
    const float u =
        static_cast<float>(static_cast<std::int32_t>(low[i] >> 1)) * 0x1p-31f + 0x1p-32f;
    const float r = std::sqrt(-2.0f * Log(u));
    // theta / (pi / 2) = t in [0, 4): quadrant q, rest x in [-pi/4, pi/4].
    const float t = static_cast<float>(static_cast<std::int32_t>(high[i] >> 1)) * 0x1p-29f;
    const auto q = static_cast<std::int32_t>(t + 0.5f);
    const float x = (t - static_cast<float>(q)) * kHalfPi;
    const float x2 = x * x;
    const float sin_x =
        x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 / 362880))));
    const float cos_x = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 / 40320)));
    // Rotate by q quarter turns.
    const bool odd = (q & 1) != 0;
    const float a = odd ? sin_x : cos_x;
    const float b = odd ? cos_x : sin_x;
    const float cos_theta = ((q + 1) & 2) != 0 ? -a : a;
    const float sin_theta = (q & 2) != 0 ? -b : b;
    out[i] = r * cos_theta;
    out[pairs + i] = r * sin_theta;
  }
}

VITERBI_NOISE_KERNEL
void AddBpsk(const std::uint8_t* bits, std::size_t n, float sigma, float* values) {
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = (bits[i] != 0 ? -1.0f : 1.0f) + sigma * values[i];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VITERBI_THRESHOLDS_AVX2 1
// Four registers of 32-bit words, each within -128 .. 127, as 32 bytes in
// their order: the packs interleave the 128-bit halves, the permutation puts
// them back.
__attribute__((target("avx2"), always_inline)) inline __m256i BytesInOrder(
    const __m256i (&words)[4]) {
  return _mm256_permutevar8x32_epi32(_mm256_packs_epi16(_mm256_packs_epi32(words[0], words[1]),
                                                        _mm256_packs_epi32(words[2], words[3])),
                                     _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The same by a binary search over the seven sorted thresholds: three
// comparisons a value, the thresholds of the second and third picked by the
// level so far (a permutation), then 32 levels narrowed to bytes at once.
// Every comparison is ordered (NaN reaches nothing), as below. Whole blocks
// of 32 values only: returns how many it quantised.
__attribute__((target("avx2"), always_inline)) inline __m256i Reached(__m256 v, __m256 threshold,
                                                                      __m256i bit) {
  return _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(v, threshold, _CMP_GE_OQ)), bit);
}

__attribute__((target("avx2"))) std::size_t CountThresholdsAvx2(const float* values, std::size_t n,
                                                                const float* t, std::int8_t* soft) {
  const __m256 middle = _mm256_set1_ps(t[3]);
  const __m256 second = _mm256_setr_ps(t[1], 0, 0, 0, t[5], 0, 0, 0);       // at level 0, 4
  const __m256 third = _mm256_setr_ps(t[0], 0, t[2], 0, t[4], 0, t[6], 0);  // at level 0, 2, 4, 6
  const __m256i four = _mm256_set1_epi32(4);
  const __m256i two = _mm256_set1_epi32(2);
  const __m256i one = _mm256_set1_epi32(1);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i level[4];
    for (std::size_t j = 0; j < 4; ++j) {
      const __m256 v = _mm256_loadu_ps(values + i + 8 * j);
      __m256i l = Reached(v, middle, four);
      l = _mm256_add_epi32(l, Reached(v, _mm256_permutevar8x32_ps(second, l), two));
      level[j] = _mm256_add_epi32(l, Reached(v, _mm256_permutevar8x32_ps(third, l), one));
    }
    // Levels 0..7 to bytes, then 2 L - 7.
    const __m256i bytes = BytesInOrder(level);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(soft + i),
                        _mm256_sub_epi8(_mm256_add_epi8(bytes, bytes), _mm256_set1_epi8(7)));
  }
  return i;
}

// HardDecisionValues' values for whole blocks of 32 values: -1 where the
// ordered comparison value < 0 holds, else +1 (also for -0 and NaN); returns
// how many it set.
__attribute__((target("avx2"))) std::size_t SignValuesAvx2(const float* values, std::size_t n,
                                                           std::int8_t* soft) {
  const __m256 zero = _mm256_setzero_ps();
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i negative[4];
    for (std::size_t j = 0; j < 4; ++j) {
      negative[j] =
          _mm256_castps_si256(_mm256_cmp_ps(_mm256_loadu_ps(values + i + 8 * j), zero, _CMP_LT_OQ));
    }
    // -1 or 0 a byte, then 2 x + 1.
    const __m256i bytes = BytesInOrder(negative);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(soft + i),
                        _mm256_add_epi8(_mm256_add_epi8(bytes, bytes), _mm256_set1_epi8(1)));
  }
  return i;
}
#endif

VITERBI_NOISE_KERNEL
void CountThresholds(const float* values, std::size_t n, const float* thresholds,
                     std::int8_t* soft) {
  float t[7];
  std::memcpy(t, thresholds, sizeof t);
  for (std::size_t i = 0; i < n; ++i) {
    const float v = values[i];
    // A reached threshold counts -1 in its lane.
    const std::int32_t below = (v >= t[0] ? -1 : 0) + (v >= t[1] ? -1 : 0) + (v >= t[2] ? -1 : 0) +
                               (v >= t[3] ? -1 : 0) + (v >= t[4] ? -1 : 0) + (v >= t[5] ? -1 : 0) +
                               (v >= t[6] ? -1 : 0);
    soft[i] = static_cast<std::int8_t>(-7 - 2 * below);
  }
}

VITERBI_NOISE_KERNEL
void Signs(const float* values, std::size_t n, char* bits) {
  for (std::size_t i = 0; i < n; ++i) {
    bits[i] = values[i] < 0 ? '1' : '0';
  }
}

VITERBI_NOISE_KERNEL
void SignValues(const float* values, std::size_t n, std::int8_t* soft) {
  for (std::size_t i = 0; i < n; ++i) {
    soft[i] = static_cast<std::int8_t>(values[i] < 0 ? -1 : 1);
  }
}

// Byte b as eight bytes 0/1, bit 0 first.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kSpread = [] {
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    for (std::size_t k = 0; k < 8; ++k) {
      table[b][k] = static_cast<std::uint8_t>((b >> k) & 1);
    }
  }
  return table;
}();

}  // namespace

FrameEncoder::FrameEncoder(const Code& code) : code_(code) {
  memory_ = code.Memory();
  const TrellisTable& table = code.Table();
  const std::uint32_t states = std::uint32_t{1} << memory_;
  symbols_.resize(2 * std::size_t{states});
  for (std::uint32_t s = 0; s < states; ++s) {
    for (std::uint32_t u = 0; u < 2; ++u) {
      const std::uint32_t next = memory_ == 0 ? 0 : (u << (memory_ - 1)) | (s >> 1);
      symbols_[2 * s + u] = TransitionSymbol(table[next], s);
    }
  }
  if (!code.Punctured()) {
    if (memory_ <= 8) {
      octets_.resize(std::size_t{states} << 8);
      for (std::uint32_t s = 0; s < states; ++s) {
        for (std::uint32_t b = 0; b < 256; ++b) {
          std::uint32_t state = s;
          std::uint32_t bits = 0;
          for (std::uint32_t t = 0; t < 8; ++t) {
            const std::uint32_t u = (b >> t) & 1;
            const std::uint32_t symbol = symbols_[2 * state + u];
            bits |= ((symbol >> 2) | ((symbol >> 1) & 1) << 1 | (symbol & 1) << 2) << (3 * t);
            state = (u << (memory_ - 1)) | (state >> 1);
          }
          octets_[(std::size_t{s} << 8) | b] = bits;
        }
      }
    }
  }
}

void FrameEncoder::Encode(std::span<const std::uint64_t> information, std::size_t length,
                          std::vector<std::uint8_t>& sent) const {
  const auto bit = [&](std::size_t t) -> std::uint32_t {
    return t < length ? (information[t / 64] >> (t % 64)) & 1 : 0;
  };
  const std::size_t steps = length + memory_;
  sent.resize(3 * steps);
  std::uint8_t* out = sent.data();
  const std::vector<std::uint8_t>& pattern = code_.SentPattern();
  const bool plain = pattern.size() == 3 && pattern[0] && pattern[1] && pattern[2];
  const unsigned shift = memory_ == 0 ? 0 : memory_ - 1;
  std::uint32_t state = 0;
  std::size_t p = 0;
  std::size_t t = 0;
  if (!octets_.empty()) {
    // Whole octets of information from the table, each code bit spread to a
    // byte through kSpread; the state after an octet is its last m bits.
    for (; t + 8 <= length; t += 8) {
      const auto b = static_cast<std::uint32_t>((information[t / 64] >> (t % 64)) & 0xFF);
      const std::uint32_t bits = octets_[(std::size_t{state} << 8) | b];
      std::memcpy(out, kSpread[bits & 0xFF].data(), 8);
      std::memcpy(out + 8, kSpread[(bits >> 8) & 0xFF].data(), 8);
      std::memcpy(out + 16, kSpread[bits >> 16].data(), 8);
      out += 24;
      state = b >> (8 - memory_);
    }
  }
  for (; t < steps; ++t) {
    const std::uint32_t u = bit(t);
    const std::uint8_t symbol = symbols_[2 * state + u];
    state = memory_ == 0 ? 0 : (u << shift) | (state >> 1);
    if (plain) {
      out[0] = symbol >> 2;
      out[1] = (symbol >> 1) & 1;
      out[2] = symbol & 1;
      out += 3;
      continue;
    }
    *out = symbol >> 2;
    out += pattern[p];
    *out = (symbol >> 1) & 1;
    out += pattern[p + 1];
    *out = symbol & 1;
    out += pattern[p + 2];
    p += 3;
    if (p == pattern.size()) {
      p = 0;
    }
  }
  sent.resize(static_cast<std::size_t>(out - sent.data()));
}

void GaussianBlock::Draw(ChannelNoise& noise, std::size_t n, std::vector<float>& out) {
  const std::size_t pairs = (n + 1) / 2;
  const std::size_t blocks = (pairs + kNoiseLanes - 1) / kNoiseLanes;
  LaneStates states;
  for (Words& word : states.s) {
    for (std::size_t l = 0; l < kNoiseLanes; ++l) {
      word[l] = noise.NextBits();
    }
  }
  low_.resize(kNoiseLanes * blocks);
  high_.resize(kNoiseLanes * blocks);
  XoshiroLanes(states, low_.data(), high_.data(), blocks);
  out.resize(2 * pairs);
  BoxMuller(low_.data(), high_.data(), pairs, out.data());
  out.resize(n);
}

void TransmitBpskFast(std::span<const std::uint8_t> bits, float sigma, ChannelNoise& noise,
                      GaussianBlock& block, std::vector<float>& received) {
  block.Draw(noise, bits.size(), received);
  AddBpsk(bits.data(), bits.size(), sigma, received.data());
}

}  // namespace viterbi

namespace viterbi {

Soft3Quantiser::Soft3Quantiser(double step) : step_(step) {
  if (!(step > 0) || !std::isfinite(step)) {
    return;
  }
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (int k = 1; k <= 7; ++k) {
    // The least float whose soft value reaches 2k - 7, near (k - 4) step.
    const int soft = 2 * k - 7;
    float c = static_cast<float>((k - 4) * step);
    if (!std::isfinite(c)) {
      return;
    }
    while (std::isfinite(c) && QuantiseSoft3(c, step) >= soft) {
      c = std::nextafter(c, -kInfinity);
    }
    while (std::isfinite(c) && QuantiseSoft3(c, step) < soft) {
      c = std::nextafter(c, kInfinity);
    }
    if (!std::isfinite(c)) {
      return;
    }
    thresholds_[k - 1] = c;
  }
  thresholds_valid_ = true;
}

void Soft3Quantiser::Quantise(std::span<const float> values, std::vector<std::int8_t>& soft) const {
  soft.resize(values.size());
  if (!thresholds_valid_) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      soft[i] = QuantiseSoft3(values[i], step_);
    }
    return;
  }
  std::size_t done = 0;
#if defined(VITERBI_THRESHOLDS_AVX2)
  if (__builtin_cpu_supports("avx2")) {
    done = CountThresholdsAvx2(values.data(), values.size(), thresholds_, soft.data());
  }
#endif
  CountThresholds(values.data() + done, values.size() - done, thresholds_, soft.data() + done);
}

void HardDecisionBlock(std::span<const float> values, BitString& bits) {
  bits.resize(values.size());
  Signs(values.data(), values.size(), bits.data());
}

void HardDecisionValues(std::span<const float> values, std::vector<std::int8_t>& soft) {
  soft.resize(values.size());
  std::size_t done = 0;
#if defined(VITERBI_THRESHOLDS_AVX2)
  if (__builtin_cpu_supports("avx2")) {
    done = SignValuesAvx2(values.data(), values.size(), soft.data());
  }
#endif
  SignValues(values.data() + done, values.size() - done, soft.data() + done);
}

}  // namespace viterbi

namespace viterbi {

namespace {

// Bit 0 of each of the eight characters at p, the first as bit 0: the masked
// bytes times the constant put byte k's bit at bit 56 + k, every product term
// a distinct power of two, so nothing carries.
inline std::uint64_t PackEight(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) {
    bytes = __builtin_bswap64(bytes);
  }
  return ((bytes & 0x0101010101010101u) * 0x0102040810204080u) >> 56;
}

// Bit errors in `words` whole words of 64 characters; cloned so that the
// population count is one instruction where the CPU has it.
VITERBI_NOISE_KERNEL
std::uint64_t CountWordErrors(const char* decoded, const std::uint64_t* information,
                              std::size_t words) {
  std::uint64_t errors = 0;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 64; k += 8) {
      word |= PackEight(decoded + 64 * w + k) << k;
    }
    errors += static_cast<std::uint64_t>(std::popcount(word ^ information[w]));
  }
  return errors;
}

}  // namespace

std::uint64_t CountBitErrors(std::string_view decoded, std::span<const std::uint64_t> information,
                             std::size_t length) {
  const std::size_t common = std::min(length, decoded.size());
  std::uint64_t errors = length - common;
  const std::size_t words = common / 64;
  errors += CountWordErrors(decoded.data(), information.data(), words);
  for (std::size_t i = 64 * words; i < common; ++i) {
    errors += ((static_cast<std::uint64_t>(decoded[i]) ^ (information[i / 64] >> (i % 64))) & 1);
  }
  return errors;
}

}  // namespace viterbi
