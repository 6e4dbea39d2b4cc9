#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace viterbi {

struct DecoderTrace;

namespace detail {
struct DecoderBuffers;

// Which add-compare-select loop the hard-decision decoder runs. A vector path
// falls back to a narrower one where the trellis is too small for its vectors
// (all of them need m >= 5), and to the scalar loop below that.
enum class AcsPath { kScalar, kSse2, kSsse3, kAvx2 };

const char* AcsPathName(AcsPath path);

// The paths this CPU can run, kScalar first.
std::vector<AcsPath> SupportedAcsPaths();

// The fastest supported path; what the decoders use.
AcsPath FastestAcsPath();
}  // namespace detail

// Work buffers of ViterbiDecode and PuncturedViterbiDecode, kept from one call to
// the next so that a caller decoding many sequences allocates them once:
//
//   - the trellis tables of the last code, shared with it, and what the SSE2
//     path derives from them (derived again only for another code),
//   - the received symbol values, the state metrics and the decision bits
//     (one bit per state and step), which grow to the longest sequence decoded
//     and keep their capacity.
//
// Results never depend on what a workspace held before: a call with a
// workspace returns exactly what the same call without one returns. A
// workspace serves one call at a time; give each thread its own. Plain and
// punctured calls may share one.
//
//   ViterbiWorkspace workspace;
//   for (...) {
//     const BitString decoded = ViterbiDecode(received, g1, g2, g3, distance, workspace);
//     ...
//   }
//
// The decision bits take N * max(1, 2^m / 8) bytes for N received symbols
// (10.7 MB for 10^6 received characters with K = 9); Release() gives them back.
class ViterbiWorkspace {
 public:
  ViterbiWorkspace();
  ~ViterbiWorkspace();
  ViterbiWorkspace(ViterbiWorkspace&&) noexcept;
  ViterbiWorkspace& operator=(ViterbiWorkspace&&) noexcept;
  ViterbiWorkspace(const ViterbiWorkspace&) = delete;
  ViterbiWorkspace& operator=(const ViterbiWorkspace&) = delete;

  // Bytes currently reserved by the buffers.
  std::size_t ReservedBytes() const;

  // Frees every buffer; the next call allocates again. Keeps the decoder choice
  // and the trace to record.
  void Release();

  // For tests and benchmarks: decode with the plain state-by-state reference
  // (exact 64-bit metrics, fresh tables per call) instead of the fast paths.
  // Results and distances are the same; only the speed differs.
  void UseReferenceDecoder(bool reference);
  bool UsesReferenceDecoder() const;

  // For tests and benchmarks: run the add-compare-select loop `path` (one of
  // SupportedAcsPaths) instead of the fastest. Results are the same.
  void UseAcsPath(detail::AcsPath path);

  // Makes every following accepted call fill `*trace` with the metrics and
  // decisions of each step and the traced path (decoding_trace.h), computed by
  // the reference decoder the call then runs; nullptr stops it. A refused call
  // leaves the trace untouched. The caller keeps `*trace` alive meanwhile.
  void RecordTrace(DecoderTrace* trace);

  // The buffers themselves, for the decoders.
  detail::DecoderBuffers& buffers();

 private:
  std::unique_ptr<detail::DecoderBuffers> buffers_;
};

}  // namespace viterbi
