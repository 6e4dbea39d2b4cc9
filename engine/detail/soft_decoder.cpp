#include "engine/soft_decoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/code.h"
#include "engine/decoder_limits.h"
#include "engine/detail/aligned_vector.h"
#include "engine/detail/code_data.h"
#include "engine/detail/decision_traceback.h"
#include "engine/kernels/single_frame/soft_acs.h"
#include "engine/kernels/single_frame/unquantised_acs.h"
#include "engine/trellis_table.h"

namespace viterbi {

namespace detail {

struct SoftDecoderBuffers {
  unsigned m = 0;
  // Most code bits one information bit changes, over its K steps in the encoder.
  unsigned weight = 0;
  std::vector<std::uint8_t> even_symbols, odd_symbols;  // per state
  std::vector<std::uint8_t> even_pairs, odd_pairs;      // per state 2h, 2h + 1
  // The symbols as 32-bit lanes, built for the first unquantised decoding.
  AlignedVector<std::int32_t> even_indices, odd_indices;
  bool symmetric = false;  // see UnquantisedAcsRun

  AlignedVector<std::uint8_t> decisions;
  std::vector<std::int8_t> soft;  // the input, one byte of padding beyond
  std::vector<std::uint8_t> metrics8;
  std::vector<std::uint16_t> metrics16;
  AlignedVector<float> metrics_float;

  unsigned last_bits = 0;
  SoftPath last_path = SoftPath::kScalar;
};

}  // namespace detail

namespace {

using detail::SoftAcsRun;
using detail::SoftDecoderBuffers;

// Charged to paths that start in a state other than 0: more than any m <= 15
// steps can cost (at most 3 * 128 each), so from step m on every survivor
// starts in state 0.
constexpr std::int32_t kStartCharge = 15 * 3 * 128 + 1;

std::size_t DecisionStride(unsigned m) {
  return std::max<std::size_t>(1, (std::size_t{1} << m) / 8);
}

// Traceback from state 0 after the last of `steps` decision rows (padded by 8
// bytes at the end). Returns the information bits of steps 1 .. N - m.
BitString TraceBack(const std::uint8_t* decisions, std::size_t stride, unsigned m,
                    std::size_t steps) {
  const std::size_t states = std::size_t{1} << m;
  const std::size_t kept = steps > m ? steps - m : 0;
  BitString bits(kept, '0');
  char* out = bits.data();
  detail::TraceDecisions(decisions, stride, states, steps,
                         [&](std::size_t l, std::size_t s, unsigned) {
                           if (l < kept) {
                             out[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
                           }
                         });
  return bits;
}

unsigned CodeWeight(const BitString& row1, const BitString& row2, const BitString& row3) {
  unsigned weight = 0;
  for (const BitString* row : {&row1, &row2, &row3}) {
    for (const char c : *row) {
      if (c != '0' && c != '1') {
        // Other characters give a table that is no linear code: any of the 3K bits.
        return static_cast<unsigned>(3 * row1.size());
      }
      weight += c == '1' ? 1 : 0;
    }
  }
  return weight;
}

// The plain decoder: metrics compared as they are, state by state, one
// decision bit per state and step, traceback from state 0.
// `before_step(l, metrics)` may change the metrics before step l.
template <class Metric, class Branch, class BeforeStep>
BitString DecodeReference(const TrellisTable& table, unsigned m, std::size_t steps,
                          Metric start_metric, Branch branch, BeforeStep before_step) {
  const std::size_t states = std::size_t{1} << m;
  const std::size_t half = states / 2;
  std::vector<Metric> previous(states, start_metric);
  std::vector<Metric> current(states);
  previous[0] = 0;
  std::vector<std::uint64_t> decisions((steps * states + 63) / 64, 0);
  for (std::size_t l = 0; l < steps; ++l) {
    before_step(l, previous);
    const std::array<Metric, 8> metric = branch(l);
    for (std::size_t s = 0; s < states; ++s) {
      const std::size_t n = s % half;
      const Metric a = previous[2 * n] + metric[EvenPredecessorSymbol(table[s])];
      const Metric b = previous[2 * n + 1] + metric[OddPredecessorSymbol(table[s])];
      if (b < a) {
        current[s] = b;
        const std::size_t index = l * states + s;
        decisions[index / 64] |= std::uint64_t{1} << (index % 64);
      } else {
        current[s] = a;
      }
    }
    std::swap(previous, current);
  }
  BitString bits(steps, '0');
  std::size_t s = 0;
  for (std::size_t l = steps; l-- > 0;) {
    bits[l] = ((s >> (m - 1)) & 1) ? '1' : '0';
    const std::size_t index = l * states + s;
    s = ((2 * s) & (states - 1)) + ((decisions[index / 64] >> (index % 64)) & 1);
  }
  bits.resize(steps > m ? steps - m : 0);
  return bits;
}

// The decoder bound's refusal of `size` soft values; empty when they fit.
std::string BoundRefusal(std::size_t size, const Code& code) {
  const std::uint64_t steps = size / 3;
  return DecodingFits(steps, code.ConstraintLength())
             ? std::string()
             : DecoderTooLongMessage(code.ConstraintLength(), steps);
}

}  // namespace

const char* SoftPathName(SoftPath path) {
  switch (path) {
    case SoftPath::kScalar:
      return "scalar";
    case SoftPath::kSsse3:
      return "ssse3";
    case SoftPath::kAvx2:
      return "avx2";
  }
  return "?";
}

std::vector<SoftPath> SupportedSoftPaths() {
  std::vector<SoftPath> paths{SoftPath::kScalar};
#if defined(VITERBI_X86_KERNELS)
  if (detail::CpuHasSsse3()) {
    paths.push_back(SoftPath::kSsse3);
    if (detail::CpuHasAvx2()) {
      paths.push_back(SoftPath::kAvx2);
    }
  }
#endif
  return paths;
}

SoftPath FastestSoftPath() {
  static const SoftPath fastest = SupportedSoftPaths().back();
  return fastest;
}

Checked<BitString> SoftViterbiDecodeReference(std::span<const std::int8_t> soft, const Code& code) {
  if (std::string refusal = BoundRefusal(soft.size(), code); !refusal.empty()) {
    return Checked<BitString>::Refused(std::move(refusal));
  }
  const TrellisTable& table = code.Table();
  // The magnitudes of the values whose sign the code bits contradict.
  const auto branch = [soft](std::size_t l) {
    std::array<std::int64_t, 8> metric{};
    for (unsigned h = 0; h < 8; ++h) {
      for (unsigned k = 0; k < 3; ++k) {
        const int y = soft[3 * l + k];
        const bool bit = (h >> (2 - k)) & 1;
        metric[h] += bit ? std::max(y, 0) : std::max(-y, 0);
      }
    }
    return metric;
  };
  return DecodeReference<std::int64_t>(table, code.Memory(), soft.size() / 3, kStartCharge, branch,
                                       [](std::size_t, std::vector<std::int64_t>&) {});
}

Checked<BitString> SoftViterbiDecodeUnquantisedReference(std::span<const float> soft,
                                                         const Code& code) {
  if (std::string refusal = BoundRefusal(soft.size(), code); !refusal.empty()) {
    return Checked<BitString>::Refused(std::move(refusal));
  }
  const TrellisTable& table = code.Table();
  // The values of the code bits that are 1 (kernels/single_frame/soft_acs.h), summed in this order.
  const auto branch = [soft](std::size_t l) {
    const double y1 = soft[3 * l];
    const double y2 = soft[3 * l + 1];
    const double y3 = soft[3 * l + 2];
    std::array<double, 8> metric;
    for (unsigned h = 0; h < 8; ++h) {
      metric[h] = ((h & 4 ? y1 : 0.0) + (h & 2 ? y2 : 0.0)) + (h & 1 ? y3 : 0.0);
    }
    return metric;
  };
  return DecodeReference<double>(table, code.Memory(), soft.size() / 3,
                                 std::numeric_limits<double>::infinity(), branch,
                                 [](std::size_t, std::vector<double>&) {});
}

Checked<BitString> SoftViterbiDecodeUnquantisedFloatReference(std::span<const float> soft,
                                                              const Code& code) {
  if (std::string refusal = BoundRefusal(soft.size(), code); !refusal.empty()) {
    return Checked<BitString>::Refused(std::move(refusal));
  }
  // The order of operations of kernels/single_frame/unquantised_acs.h.
  const auto branch = [soft](std::size_t l) {
    const float y1 = soft[3 * l];
    const float y2 = soft[3 * l + 1];
    const float y3 = soft[3 * l + 2];
    std::array<float, 8> metric;
    for (unsigned h = 0; h < 8; ++h) {
      metric[h] = ((h & 4 ? y1 : 0.0f) + (h & 2 ? y2 : 0.0f)) + (h & 1 ? y3 : 0.0f);
    }
    return metric;
  };
  const auto renormalise = [](std::size_t l, std::vector<float>& metrics) {
    if (l != 0 && l % detail::kRenormalisePeriod == 0) {
      const float r = detail::RenormalisationOffset(metrics[0]);
      for (float& metric : metrics) {
        metric = metric - r;
      }
    }
  };
  return DecodeReference<float>(code.Table(), code.Memory(), soft.size() / 3,
                                std::numeric_limits<float>::infinity(), branch, renormalise);
}

SoftViterbiDecoder::SoftViterbiDecoder(const Code& code)
    : buffers_(std::make_unique<SoftDecoderBuffers>()) {
  SoftDecoderBuffers& b = *buffers_;
  const MatrixRows& g = code.Generator();
  b.m = code.Memory();
  b.weight = CodeWeight(g.row1, g.row2, g.row3);
  b.even_symbols = code.Data().trellis->even_symbols;
  b.odd_symbols = code.Data().trellis->odd_symbols;
  const std::size_t states = std::size_t{1} << b.m;
  b.even_pairs.resize(2 * states);
  b.odd_pairs.resize(2 * states);
  for (std::size_t s = 0; s < states; ++s) {
    b.even_pairs[2 * s] = static_cast<std::uint8_t>(2 * b.even_symbols[s]);
    b.even_pairs[2 * s + 1] = static_cast<std::uint8_t>(2 * b.even_symbols[s] + 1);
    b.odd_pairs[2 * s] = static_cast<std::uint8_t>(2 * b.odd_symbols[s]);
    b.odd_pairs[2 * s + 1] = static_cast<std::uint8_t>(2 * b.odd_symbols[s] + 1);
  }
}

SoftViterbiDecoder::~SoftViterbiDecoder() = default;
SoftViterbiDecoder::SoftViterbiDecoder(SoftViterbiDecoder&&) noexcept = default;
SoftViterbiDecoder& SoftViterbiDecoder::operator=(SoftViterbiDecoder&&) noexcept = default;

unsigned SoftViterbiDecoder::Memory() const {
  return buffers_->m;
}

unsigned SoftViterbiDecoder::LastMetricBits() const {
  return buffers_ ? buffers_->last_bits : 0;
}

SoftPath SoftViterbiDecoder::LastPath() const {
  return buffers_ ? buffers_->last_path : SoftPath::kScalar;
}

// Why wrapping metrics decide alike. In the first m steps two candidates differ
// by at most the start charge plus what m steps can cost, 5761 + 5760: 16 bits
// hold it, and after them every survivor starts in state 0. At a later step the
// two candidates into a state end in paths that differ in one information bit,
// m steps back. Take the survivor of one of them and flip that bit: a path into
// the other predecessor that differs from it only on the m + 1 branches the bit
// passes through, and there only in the code bits of G's taps. So the
// candidates differ by at most (largest magnitude) * (ones in G), which 8 bits
// hold when it is at most 127 and 16 bits always (128 * 48).
Checked<BitString> SoftViterbiDecoder::Decode(std::span<const std::int8_t> soft, SoftPath path) {
  SoftDecoderBuffers& b = *buffers_;
  const std::size_t steps = soft.size() / 3;
  if (!DecodingFits(steps, b.m + 1)) {
    return Checked<BitString>::Refused(DecoderTooLongMessage(b.m + 1, steps));
  }
  const unsigned m = b.m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t stride = DecisionStride(m);
  // 8 bytes beyond the last row: the traceback reads whole 64-bit words.
  b.decisions.resize(steps * stride + 8);
  // The vector loops read the values of a step as 4 bytes.
  b.soft.resize(3 * steps + 1);
  b.soft[3 * steps] = 0;
  path = std::min(path, FastestSoftPath());
  unsigned largest = 0;
#if defined(VITERBI_X86_KERNELS)
  if (path == SoftPath::kAvx2) {
    largest = detail::CopySoftValuesAvx2(soft.data(), 3 * steps, b.soft.data());
  } else if (path == SoftPath::kSsse3) {
    largest = detail::CopySoftValuesSsse3(soft.data(), 3 * steps, b.soft.data());
  } else {
    largest = detail::CopySoftValuesScalar(soft.data(), 3 * steps, b.soft.data());
  }
#else
  largest = detail::CopySoftValuesScalar(soft.data(), 3 * steps, b.soft.data());
#endif
  const bool narrow = largest * b.weight <= 127;

  SoftAcsRun run;
  run.m = m;
  run.even_symbols = b.even_symbols.data();
  run.odd_symbols = b.odd_symbols.data();
  run.even_pairs = b.even_pairs.data();
  run.odd_pairs = b.odd_pairs.data();
  run.soft = b.soft.data();
  run.decisions = b.decisions.data();
  run.stride = stride;

  // 16 bits for every step, or for the first m when 8 bits take over then.
  b.metrics16.assign(2 * states, static_cast<std::uint16_t>(kStartCharge));
  b.metrics16[0] = 0;
  run.last_step = narrow ? std::min<std::size_t>(m, steps) : steps;
  std::uint16_t* metrics16 = b.metrics16.data();
  SoftPath ran = SoftPath::kScalar;
#if defined(VITERBI_X86_KERNELS)
  if (path == SoftPath::kAvx2 && m >= 5) {
    ran = SoftPath::kAvx2;
    metrics16 = detail::RunSoftAcs16Avx2(run, metrics16, metrics16 + states);
  } else if (path >= SoftPath::kSsse3 && m >= 4) {
    ran = SoftPath::kSsse3;
    metrics16 = detail::RunSoftAcs16Ssse3(run, metrics16, metrics16 + states);
  } else {
    metrics16 = detail::RunSoftAcs16Scalar(run, metrics16, metrics16 + states);
  }
#else
  metrics16 = detail::RunSoftAcs16Scalar(run, metrics16, metrics16 + states);
#endif
  b.last_bits = 16;

  if (narrow) {
    b.last_bits = 8;
    run.first_step = run.last_step;
    run.last_step = steps;
    b.metrics8.resize(2 * states);
    std::uint8_t* metrics = b.metrics8.data();
    for (std::size_t s = 0; s < states; ++s) {
      metrics[s] = static_cast<std::uint8_t>(metrics16[s]);
    }
    ran = SoftPath::kScalar;
#if defined(VITERBI_X86_KERNELS)
    if (path == SoftPath::kAvx2 && m >= 5) {
      ran = SoftPath::kAvx2;
      detail::RunSoftAcs8Avx2(run, metrics, metrics + states);
    } else if (path >= SoftPath::kSsse3 && m >= 5) {
      ran = SoftPath::kSsse3;
      detail::RunSoftAcs8Ssse3(run, metrics, metrics + states);
    } else {
      detail::RunSoftAcs8Scalar(run, metrics, metrics + states);
    }
#else
    detail::RunSoftAcs8Scalar(run, metrics, metrics + states);
#endif
  }
  b.last_path = ran;
  return TraceBack(b.decisions.data(), stride, m, steps);
}

Checked<BitString> SoftViterbiDecoder::DecodeUnquantised(std::span<const float> soft,
                                                         SoftPath path) {
  SoftDecoderBuffers& b = *buffers_;
  const std::size_t steps = soft.size() / 3;
  if (!DecodingFits(steps, b.m + 1)) {
    return Checked<BitString>::Refused(DecoderTooLongMessage(b.m + 1, steps));
  }
  const unsigned m = b.m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t stride = DecisionStride(m);
  b.decisions.resize(steps * stride + 8);
  b.metrics_float.assign(2 * states, std::numeric_limits<float>::infinity());
  b.metrics_float[0] = 0;

  detail::UnquantisedAcsRun run;
  run.m = m;
  run.even_symbols = b.even_symbols.data();
  run.odd_symbols = b.odd_symbols.data();
  run.received = soft.data();
  run.steps = steps;
  run.decisions = b.decisions.data();
  run.stride = stride;
  float* metrics = b.metrics_float.data();

  path = std::min(path, FastestSoftPath());
  b.last_bits = 32;
  b.last_path = SoftPath::kScalar;
#if defined(VITERBI_X86_KERNELS)
  if (path == SoftPath::kAvx2 && m >= 3) {
    if (b.even_indices.empty()) {
      b.even_indices.assign(b.even_symbols.begin(), b.even_symbols.end());
      b.odd_indices.assign(b.odd_symbols.begin(), b.odd_symbols.end());
      const std::size_t half = states / 2;
      b.symmetric = true;
      for (std::size_t s = 0; s < half; ++s) {
        b.symmetric = b.symmetric && b.even_symbols[half + s] == b.odd_symbols[s] &&
                      b.odd_symbols[half + s] == b.even_symbols[s];
      }
    }
    run.even_indices = b.even_indices.data();
    run.odd_indices = b.odd_indices.data();
    run.symmetric = b.symmetric;
    b.last_path = SoftPath::kAvx2;
    detail::RunUnquantisedAcsAvx2(run, metrics, metrics + states);
  } else {
    detail::RunUnquantisedAcsScalar(run, metrics, metrics + states);
  }
#else
  detail::RunUnquantisedAcsScalar(run, metrics, metrics + states);
#endif
  return TraceBack(b.decisions.data(), stride, m, steps);
}

}  // namespace viterbi
