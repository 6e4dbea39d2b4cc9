#pragma once

// Soft-decision Viterbi decoding of the code of G.
//
//   SoftViterbiDecoder decoder(code);                      // one per thread
//   const Checked<BitString> bits = decoder.Decode(soft);  // 3 soft values per step
//
// Same trellis (trellis_table.h), same tie rule and same traceback as the hard
// decoder (string_functions.h):
//   - The input holds 3 soft values per trellis step, in transmission order
//     (code bit of row 1, row 2, row 3), the zero tail included; N = size / 3
//     steps, one or two trailing values are ignored. Positive means bit 0 is
//     more likely, negative bit 1; 0 is no information (a punctured position).
//   - Branch metric, minimised: for each code bit of the branch that disagrees
//     with the sign of its soft value, that value's magnitude (a value 0 never
//     costs anything). This is the correlation sum of +-soft over the three
//     code bits, maximised: the two differ by a constant per step and a factor
//     of 2, so they pick the same survivors, ties included.
//   - Paths start in state 0: a path starting in another state is charged more
//     than any m steps can cost, so from step m on only paths from state 0
//     survive.
//   - On equal metrics the survivor comes from the even predecessor.
//   - Traceback from state 0 after the last step.
// Output: the information bits of steps 1 .. N - m as "0"/"1" characters, empty
// when N <= m.
//
// Refused: N steps beyond the bound of decoder_limits.h, with
// DecoderTooLongMessage. The code of G is the checked Code (code.h); P is not
// read (punctured positions come as 0).
//
// Every input of any length decodes without undefined behaviour: any int8
// value (-128 counts as magnitude 128), and any float including infinities and
// NaN (a NaN metric loses every comparison, as in the references).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/termination.h"

namespace viterbi {

// Which add-compare-select loop the decoder runs. Every path gives the
// reference's result. The int8 decoding keeps its metrics in 16 bits
// (wrapping) for the first m steps, then in 8 bits where the input's largest
// magnitude times the number of ones in G stays within 127 (3-bit values with
// up to 18 ones, e.g. K = 7 with 133, 171, 165), else in 16 bits; the
// unquantised decoding keeps them in float, every path with the same
// operations in the same order, renormalised every 8 steps
// (SoftViterbiDecodeUnquantisedFloatReference).
// A vector path needs m >= 5 for 8-bit metrics, m >= 5 (AVX2) or m >= 4 (SSSE3)
// for 16-bit ones and m >= 3 for floats (AVX2 only); below that it falls back
// to the slower vector path where that one can run (AVX2 to SSSE3 for 16-bit
// metrics with m = 4), else to the scalar loop, as do floats on SSSE3.
enum class SoftPath { kScalar, kSsse3, kAvx2 };

// The paths this CPU can run, kScalar first.
std::vector<SoftPath> SupportedSoftPaths();

// The fastest supported path; the default of the decoder.
SoftPath FastestSoftPath();

// "scalar", "ssse3", "avx2".
const char* SoftPathName(SoftPath path);

namespace detail {
struct SoftDecoderBuffers;
}  // namespace detail

class SoftViterbiDecoder {
 public:
  explicit SoftViterbiDecoder(const Code& code);
  ~SoftViterbiDecoder();
  SoftViterbiDecoder(SoftViterbiDecoder&&) noexcept;
  SoftViterbiDecoder& operator=(SoftViterbiDecoder&&) noexcept;
  SoftViterbiDecoder(const SoftViterbiDecoder&) = delete;
  SoftViterbiDecoder& operator=(const SoftViterbiDecoder&) = delete;

  // m = K - 1.
  unsigned Memory() const;

  // Decodes int8 soft values (3-bit ones or any others). Reuses its buffers
  // from call to call; one decoder serves one call at a time.
  Checked<BitString> Decode(std::span<const std::int8_t> soft, SoftPath path = FastestSoftPath());

  // Decodes unquantised received values, same conventions; the decisions of
  // SoftViterbiDecodeUnquantisedFloatReference.
  Checked<BitString> DecodeUnquantised(std::span<const float> soft,
                                       SoftPath path = FastestSoftPath());

  // For tests and benchmarks: the width in bits of the metrics of the last
  // accepted decoding (8 or 16; 32 for unquantised values; 0 before the
  // first), and the path it ran (the asked one or the fallback it took).
  unsigned LastMetricBits() const;
  SoftPath LastPath() const;

 private:
  std::unique_ptr<detail::SoftDecoderBuffers> buffers_;
};

// The plain references, state by state, one decision per state and step, fresh
// tables per call; same conventions and refusals as SoftViterbiDecoder.
//   SoftViterbiDecodeReference: exact metrics (64-bit integers), the results
//     of Decode.
//   SoftViterbiDecodeUnquantisedFloatReference: float metrics, branch metric
//     ((c1 ? y1 : 0) + (c2 ? y2 : 0)) + (c3 ? y3 : 0) with y1, y2, y3 the
//     step's values and c1, c2, c3 the branch's code bits, in this order;
//     before every step l > 0 that is a multiple of 8, the metric of state 0
//     (when finite) is subtracted from every metric. The results of
//     DecodeUnquantised, bit for bit.
//   SoftViterbiDecodeUnquantisedReference: the same in double, without
//     renormalisation: decisions as exact as doubles allow (those of IT++'s
//     decoder). Rounding in float can turn a near-tie the other way, so its
//     results may differ from DecodeUnquantised's in rare bits.
Checked<BitString> SoftViterbiDecodeReference(std::span<const std::int8_t> soft, const Code& code);
Checked<BitString> SoftViterbiDecodeUnquantisedFloatReference(std::span<const float> soft,
                                                              const Code& code);
Checked<BitString> SoftViterbiDecodeUnquantisedReference(std::span<const float> soft,
                                                         const Code& code);

// Soft decoding of a frame with its termination (termination.h; its tie
// rule), same input conventions as above: N = size / 3 steps, N bits out
// (kZeroTail: SoftViterbiDecoder's result, N - m bits). int8 values with
// exact integer metrics; unquantised ones with double metrics, branch metric
// ((c1 ? y1 : 0) + (c2 ? y2 : 0)) + (c3 ? y3 : 0), summed along a path in
// step order. Refused in this order: N beyond the bound of decoder_limits.h
// (kDecoderTooLong), then for kTailBiting N < m (kTailBitingTooShort).
Checked<BitString> SoftDecodeFrame(std::span<const std::int8_t> soft, const Code& code,
                                   Termination termination,
                                   TailBitingSearch search = TailBitingSearch::kAuto);
Checked<BitString> SoftDecodeFrameUnquantised(std::span<const float> soft, const Code& code,
                                              Termination termination,
                                              TailBitingSearch search = TailBitingSearch::kAuto);

// The stream decoder of DecodeStream (decoding.h) over soft values, the
// metrics as SoftDecodeFrame's. Refused: D = 0 or beyond the bound
// (kTracebackDepth), `end` kTailBiting (kStreamTailBiting).
Checked<BitString> SoftDecodeStream(std::span<const std::int8_t> soft, const Code& code,
                                    std::uint64_t depth, Termination end = Termination::kZeroTail);
Checked<BitString> SoftDecodeStreamUnquantised(std::span<const float> soft, const Code& code,
                                               std::uint64_t depth,
                                               Termination end = Termination::kZeroTail);

}  // namespace viterbi
