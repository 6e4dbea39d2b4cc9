/*
 * Decodes batches of received frames, given as hard bits, int8 soft values or floats, by cutting
 * each batch into groups and running a group through kernels that advance its frames together. The
 * constructor picks the group sizes from the CPU and the code and prepares the symbol tables; the
 * decoding calls fill in the run descriptions, call the kernels and trace back. Groups that the
 * kernels cannot take, for instance because frame lengths differ, are decoded frame by frame with
 * the same results expected in `information`. One buffers object holds all tables and scratch
 * memory and is overwritten by each decoding call, so one decoder must not run two calls at once.
 */
#include "engine/interleaved_decoding.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/detail/aligned_vector.h"
#include "engine/detail/code_data.h"
#include "engine/detail/viterbi_core.h"
#include "engine/kernels/lanes/lane_traceback.h"
#include "engine/kernels/interleaved/soft_frames.h"
#include "engine/kernels/single_frame/soft_acs.h"
#include "engine/kernels/lanes/soft_lanes.h"
#include "engine/kernels/lanes/unquantised_lanes.h"
#include "engine/soft_decoding.h"
#include "engine/detail/viterbi_workspace.h"

namespace viterbi {

namespace detail {

// One frame's buffers of the soft decoding side by side.
struct SoftFrameBuffers {
  std::vector<std::int8_t> soft;     // the input, padded
  std::vector<std::uint8_t> tables;  // branch metrics per step
  std::vector<std::uint8_t> decisions;
  std::vector<std::uint16_t> metrics16;
  std::vector<std::uint8_t> metrics8;
};

// Everything a decoder keeps between calls: the grouping, tables that depend on the code alone,
// and scratch vectors. The vectors keep their capacity, so later calls with frames no longer than
// before reuse the memory.
struct InterleavedBuffers {
  explicit InterleavedBuffers(const Code& c) : code(c), single_soft(c) {}

  Code code;
  // Frames per group in DecodeHard and DecodeSoftSideBySide. It stays within 1 .. kMaxFrames,
  // because positions in a group index `hard` and `soft` below.
  std::size_t group = 1;
  // When false, hard and int8 frames are decoded singly; DecodeUnquantised goes by float_lanes
  // instead.
  bool side_by_side = true;
  // Frames of the latest decoding call that went through the group kernels; the call zeroes it
  // first and then adds up group by group.
  std::size_t last_side_by_side = 0;

  std::array<ViterbiWorkspace, InterleavedViterbi::kMaxFrames> hard;

  // Takes the int8 and float groups that the group kernels do not.
  SoftViterbiDecoder single_soft;
  // Largest magnitude times this bounds how far two candidates for one state can differ, which
  // decides whether 8-bit metrics do.
  unsigned weight = 0;                              // CodeBitsPerInformationBit
  std::vector<std::uint8_t> even_pairs, odd_pairs;  // per state 2h, 2h + 1
  std::array<SoftFrameBuffers, InterleavedViterbi::kMaxFrames> soft;

  // Any other value sends DecodeSoft to DecodeSoftSideBySide, which cuts its groups by `group`.
  std::size_t soft_group = 1;  // kMaxSoftLanes or kMaxWideSoftLanes: byte lanes
  std::vector<std::uint32_t> soft_lane_decisions;
  AlignedVector<std::uint8_t> soft_lane_metrics;  // metrics and spare

  // Frames per run of the float kernel. More than kUnquantisedLanes selects the wide kernel, even
  // for a last group with few frames.
  std::size_t unquantised_group = 1;
  // Float lanes at all: where the code's group has more than one frame, or
  // where SetGrouping asks for them.
  bool float_lanes = false;
  std::vector<std::uint16_t> lane_branches;  // 4 per butterfly, LaneBranchOffset
  bool lane_symmetric = false;
  std::vector<std::uint32_t> lane_decisions;  // per group of 8 lanes
  std::vector<std::uint32_t> lane_bits;       // the lanes' traceback: bits per step
  AlignedVector<float> lane_metrics;          // metrics and spare
};

}  // namespace detail

namespace {

// The single-frame soft decoder's charge for paths that start in a state other
// than 0 (soft_viterbi.cpp): the same metrics give the same decisions.
[[maybe_unused]] constexpr std::uint16_t kStartCharge = 15 * 3 * 128 + 1;

// Most code bits one information bit changes: the ones of G, or any of the
// 3K bits when G has other characters (then its table is no linear code).
unsigned CodeBitsPerInformationBit(const MatrixRows& g) {
  // Rows 111, 101 and 011 give 3 + 2 + 2 = 7: an information bit passes each tap once on its way
  // through the encoder and can flip one code bit there.
  unsigned ones = 0;
  for (const BitString* row : {&g.row1, &g.row2, &g.row3}) {
    for (const char c : *row) {
      if (c != '0' && c != '1') {
        return static_cast<unsigned>(3 * g.row1.size());
      }
      ones += c == '1' ? 1 : 0;
    }
  }
  return ones;
}

// Whether this CPU and the code allow frames side by side at all.
bool SideBySidePossible(const Code& code) {
#if defined(VITERBI_X86_KERNELS)
  // Memory 5 means 32 states, whose 8-bit metrics just fill one 256-bit register.
  return detail::CpuHasAvx2() && code.Memory() >= 5;
#else
  static_cast<void>(code);
  return false;
#endif
}

// Whether this CPU and the code allow int8 soft values in byte lanes at all:
// where frames go side by side, and everywhere with WebAssembly SIMD.
bool ByteLanesPossible(const Code& code) {
#if defined(VITERBI_WASM_KERNELS)
  // With memory 0 there is a single state and no butterfly, so half the state count would be 0.
  return code.Memory() >= 1;
#else
  return SideBySidePossible(code);
#endif
}

}  // namespace

// Memory 8 still gives kMaxFrames, memory 9 gives 1. This is only the default: SetGrouping can ask
// for more with any code, so the decoding calls test SideBySidePossible again.
std::size_t InterleavedViterbi::GroupSize(const Code& code) {
  if (!SideBySidePossible(code)) {
    return 1;
  }
  // From K = 10 on the loops through memory overlap the blocks of one step
  // already; a second frame gained nothing measurable there.
  return code.Memory() <= 8 ? kMaxFrames : 1;
}

// Depends on the CPU alone, not on the code. The wide lanes need both AVX-512 checks to succeed;
// one of them is not enough.
std::size_t InterleavedViterbi::MaxSoftLanes() {
#if defined(VITERBI_X86_KERNELS)
  if (detail::CpuHasAvx512() && detail::CpuHasAvx512Vbmi()) {
    return kMaxWideSoftLanes;
  }
#endif
  return kMaxSoftLanes;
}

// Codes with K above kMaxSoftLanesK get the group size of hard decoding.
std::size_t InterleavedViterbi::SoftGroupSize(const Code& code) {
  if (ByteLanesPossible(code) && code.ConstraintLength() <= kMaxSoftLanesK) {
    return MaxSoftLanes();
  }
  return GroupSize(code);
}

std::size_t InterleavedViterbi::MaxUnquantisedLanes() {
#if defined(VITERBI_X86_KERNELS)
  if (detail::CpuHasAvx512()) {
    return kMaxWideUnquantisedFrames;
  }
#endif
  return kMaxUnquantisedFrames;
}

// A result of 1 also stands for no float lanes at all; the constructor derives float_lanes from
// it.
std::size_t InterleavedViterbi::UnquantisedGroupSize(const Code& code) {
#if defined(VITERBI_WASM_KERNELS)
  if (code.Memory() >= 3 && code.ConstraintLength() <= kMaxUnquantisedLanesK) {
    return kMaxUnquantisedFrames;
  }
  return 1;
#elif defined(VITERBI_X86_KERNELS)
  if (detail::CpuHasAvx2() && code.Memory() >= 3 &&
      code.ConstraintLength() <= kMaxUnquantisedLanesK) {
    return MaxUnquantisedLanes();
  }
#else
  static_cast<void>(code);
#endif
  return 1;
}

InterleavedViterbi::InterleavedViterbi(const Code& code)
    : buffers_(std::make_unique<detail::InterleavedBuffers>(code)) {
  detail::InterleavedBuffers& b = *buffers_;
  b.group = GroupSize(code);
  b.soft_group = SoftGroupSize(code);
  b.unquantised_group = UnquantisedGroupSize(code);
  // A flag of its own, because SetGrouping(1, true) asks for lanes with a single frame in them,
  // which the group size alone could not express.
  b.float_lanes = b.unquantised_group > 1;
  b.weight = CodeBitsPerInformationBit(code.Generator());
  const detail::TrellisTables& trellis = *code.Data().trellis;
  const std::size_t states = code.States();
  b.even_pairs.resize(2 * states);
  b.odd_pairs.resize(2 * states);
  for (std::size_t s = 0; s < states; ++s) {
    for (std::size_t k = 0; k < 2; ++k) {
      // Symbol 5 of state s is stored as 10 and 11 at 2s and 2s + 1. Symbols have three bits, so
      // the largest entry is 2 * 7 + 1 = 15.
      b.even_pairs[2 * s + k] = static_cast<std::uint8_t>(2 * trellis.even_symbols[s] + k);
      b.odd_pairs[2 * s + k] = static_cast<std::uint8_t>(2 * trellis.odd_symbols[s] + k);
    }
  }
  // States n and half + n share the predecessors 2n and 2n + 1, so four symbols describe a
  // butterfly. With 8 states, butterfly 1 leads from states 2 and 3 to states 1 and 5.
  const std::size_t half = states / 2;
  b.lane_branches.resize(4 * half);
  b.lane_symmetric = true;
  for (std::size_t n = 0; n < half; ++n) {
    const unsigned even_low = trellis.even_symbols[n];
    const unsigned odd_low = trellis.odd_symbols[n];
    const unsigned even_high = trellis.even_symbols[half + n];
    const unsigned odd_high = trellis.odd_symbols[half + n];
    const unsigned symbols[4] = {even_low, odd_low, even_high, odd_high};
    for (std::size_t k = 0; k < 4; ++k) {
      b.lane_branches[4 * n + k] = detail::LaneBranchOffset(symbols[k]);
    }
    // Holds for a butterfly whose upper state has the lower one's symbols swapped, such as 3, 4
    // below and 4, 3 above. A single butterfly that breaks this clears the flag for the whole
    // code.
    b.lane_symmetric = b.lane_symmetric && even_high == odd_low && odd_high == even_low;
  }
}

// Defaulted here because destroying the unique_ptr needs the complete InterleavedBuffers, which is
// defined above.
InterleavedViterbi::~InterleavedViterbi() = default;
// Moving leaves the source with a null buffers_, so it may then only be destroyed or assigned to:
// the other non-static methods dereference the pointer unchecked.
InterleavedViterbi::InterleavedViterbi(InterleavedViterbi&&) noexcept = default;
InterleavedViterbi& InterleavedViterbi::operator=(InterleavedViterbi&&) noexcept = default;

// Replaces the choice made for the code, clamping one number to three separate maxima; 0 counts as
// 1. It does not look at the code, so the decoding calls check for themselves whether the kernels
// apply. For byte lanes, `frames` has to come out as exactly one of the two lane widths.
void InterleavedViterbi::SetGrouping(std::size_t frames, bool side_by_side) {
  buffers_->group = std::clamp<std::size_t>(frames, 1, kMaxFrames);
  buffers_->soft_group = std::clamp<std::size_t>(frames, 1, MaxSoftLanes());
  buffers_->unquantised_group = std::clamp<std::size_t>(frames, 1, MaxUnquantisedLanes());
  buffers_->side_by_side = side_by_side;
  buffers_->float_lanes = side_by_side;
}

// Only ever shrinks groups. From the wide width, a limit between the two widths gives
// kMaxSoftLanes; a limit below kMaxSoftLanes becomes soft_group itself, which is no lane width, so
// DecodeSoft then groups by `group`.
void InterleavedViterbi::LimitGroups(std::size_t frames) {
  detail::InterleavedBuffers& b = *buffers_;
  // A group of 0 would keep the decoding loops from advancing.
  frames = std::max<std::size_t>(frames, 1);
  b.group = std::min(b.group, frames);
  // Byte lanes of a narrower register where the wide one's lanes do not fit.
  b.soft_group = b.soft_group > frames && frames >= kMaxSoftLanes ? kMaxSoftLanes
                                                                  : std::min(b.soft_group, frames);
  b.unquantised_group = std::min(b.unquantised_group, frames);
}

std::size_t InterleavedViterbi::LastSideBySide() const {
  return buffers_->last_side_by_side;
}

// Prepares the symbols of a whole group first, then tries the group kernel, then falls back to
// single frames. Equal span sizes and frames that DecodingRefusal accepts are preconditions,
// checked by assertions only.
void InterleavedViterbi::DecodeHard(std::span<const BitString> received,
                                    std::span<BitString> information) {
  assert(information.size() == received.size());
  detail::InterleavedBuffers& b = *buffers_;
  b.last_side_by_side = 0;
  const detail::CodeData& data = b.code.Data();
  for (std::size_t first = 0; first < received.size(); first += b.group) {
    const std::size_t count = std::min(b.group, received.size() - first);
    std::array<detail::DecoderBuffers*, kMaxFrames> frames;
    // Each frame's ReceivedSymbols call sets these two and the last frame's values serve the whole
    // group, so they must come out the same for all its frames.
    PathMetric start_metric = 0;
    const detail::FastBranchMetrics* branch = nullptr;
    for (std::size_t f = 0; f < count; ++f) {
      assert(b.code.DecodingRefusal(received[first + f].size()).empty());
      frames[f] = &b.hard[f].buffers();
      detail::UseTrellis(*frames[f], data.trellis);
      branch =
          &detail::ReceivedSymbols(received[first + f], b.code, frames[f]->symbols, start_metric);
    }
    const std::span<BitString> bits = information.subspan(first, count);
    // The kernel is called only if both tests before it pass. When it returns false, the loop
    // below starts from the symbols already stored in frames[f].
    if (b.side_by_side && SideBySidePossible(b.code) &&
        detail::DecodeTrellisFrames(std::span(frames.data(), count), *branch, start_metric, bits)) {
      b.last_side_by_side += count;
      continue;
    }
    // What DecodeAccepted does after ReceivedSymbols.
    for (std::size_t f = 0; f < count; ++f) {
      // An output that DecodeTrellisFast requires; it is not used here.
      PathMetric distance = 0;
      bits[f] = detail::DecodeTrellisFast(*frames[f], *branch, start_metric, distance);
    }
  }
}

namespace {

// As SoftViterbiDecoder::Decode with narrow metrics on the AVX2 path, in
// groups of b.group frames: the first m steps in 16 bits, each frame on its
// own, then the rest in 8 bits for all frames together.
void DecodeSoftSideBySide(detail::InterleavedBuffers& b,
                          std::span<const std::span<const std::int8_t>> soft,
                          std::span<BitString> information) {
  [[maybe_unused]] const unsigned m = b.code.Memory();  // for the assertion without x86 kernels
  for (std::size_t first = 0; first < soft.size(); first += b.group) {
    const std::size_t count = std::min(b.group, soft.size() - first);
    const std::span<const std::span<const std::int8_t>> frames = soft.subspan(first, count);
    const std::span<BitString> bits = information.subspan(first, count);
    // Trailing values short of a step are not read: 302 values make 100 steps, and the last two
    // are ignored. The frames are compared by steps, so 300 and 302 values count as equal lengths.
    const std::size_t steps = frames[0].size() / 3;
    bool side_by_side = b.side_by_side && SideBySidePossible(b.code);
    for (const std::span<const std::int8_t> frame : frames) {
      assert(DecodingFits(frame.size() / 3, m + 1));
      side_by_side = side_by_side && frame.size() / 3 == steps;
    }
#if defined(VITERBI_X86_KERNELS)
    // Stops at the first frame whose values are too large for 8 bits; the whole group then goes to
    // the single decoder, which reads the original input and not these copies.
    for (std::size_t f = 0; f < count && side_by_side; ++f) {
      std::vector<std::int8_t>& copy = b.soft[f].soft;
      copy.resize(detail::SoftValuesRead(steps));
      // The vector may still hold bytes of an earlier, longer frame, which resize does not clear.
      std::fill(copy.begin() + static_cast<std::ptrdiff_t>(3 * steps), copy.end(), 0);
      const unsigned largest = detail::CopySoftValuesAvx2(frames[f].data(), 3 * steps, copy.data());
      // Wrapping 8-bit metrics compare correctly only while candidates differ by at most 127. With
      // weight 7, magnitude 18 passes (126) and 19 does not (133).
      side_by_side = largest * b.weight <= 127;
    }
    if (side_by_side) {
      const detail::TrellisTables& trellis = *b.code.Data().trellis;
      const std::size_t states = std::size_t{1} << m;
      const std::size_t stride = detail::DecisionStride(m);
      std::array<detail::SoftAcsRun, InterleavedViterbi::kMaxFrames> runs;
      std::array<const std::uint8_t*, InterleavedViterbi::kMaxFrames> tables;
      std::array<std::uint8_t*, InterleavedViterbi::kMaxFrames> metrics;
      std::array<std::uint8_t*, InterleavedViterbi::kMaxFrames> spare;
      std::array<const std::uint8_t*, InterleavedViterbi::kMaxFrames> decisions;
      for (std::size_t f = 0; f < count; ++f) {
        detail::SoftFrameBuffers& frame = b.soft[f];
        // The traceback loads whole 64-bit words, which can reach past the last row.
        frame.decisions.resize(steps * stride + 8);
        detail::SoftAcsRun& run = runs[f];
        run.m = m;
        run.even_symbols = trellis.even_symbols.data();
        run.odd_symbols = trellis.odd_symbols.data();
        run.even_pairs = b.even_pairs.data();
        run.odd_pairs = b.odd_pairs.data();
        run.soft = frame.soft.data();
        run.decisions = frame.decisions.data();
        run.stride = stride;
        // A frame shorter than m steps is finished in 16 bits: with m = 6 and 4 steps, the 8-bit
        // run goes from step 4 to step 4 and does nothing.
        run.last_step = std::min<std::size_t>(m, steps);
        // The first half holds the current metrics, the second is spare. The charge of 5761
        // exceeds the 15 * 384 = 5760 that 15 steps can cost, so after m steps the survivors all
        // start in state 0.
        frame.metrics16.assign(2 * states, kStartCharge);
        frame.metrics16[0] = 0;
        // The kernel returns where the final metrics lie, so they are read through this pointer
        // and not from the start of metrics16.
        const std::uint16_t* after =
            detail::RunSoftAcs16Avx2(run, frame.metrics16.data(), frame.metrics16.data() + states);
        frame.metrics8.resize(2 * states);
        for (std::size_t s = 0; s < states; ++s) {
          // Dropping the high byte keeps differences modulo 256: 300 and 250 become 44 and 250,
          // and 44 - 250 is again 50. This must wait until the start charge no longer separates
          // candidates, hence the 16-bit steps before it.
          frame.metrics8[s] = static_cast<std::uint8_t>(after[s]);
        }
        run.first_step = run.last_step;
        run.last_step = steps;
        frame.tables.resize(detail::SoftBranchTableBytes(steps));
        detail::SoftBranchTablesAvx2(frame.soft.data(), steps, frame.tables.data());
        tables[f] = frame.tables.data();
        metrics[f] = frame.metrics8.data();
        spare[f] = frame.metrics8.data() + states;
        decisions[f] = frame.decisions.data();
      }
      // Needs the 16-bit phase finished for all frames of the group, and one step count for all of
      // them, as checked above.
      detail::RunSoftAcs8Avx2Frames(runs.data(), tables.data(), metrics.data(), spare.data(),
                                    count);
      detail::TraceBackBits(std::span(decisions.data(), count), m, steps, bits);
      b.last_side_by_side += count;
      continue;
    }
#endif
    for (std::size_t f = 0; f < count; ++f) {
      // Decode refuses only frames that fail DecodingFits, which the caller must have ruled out,
      // so the result is dereferenced directly.
      bits[f] = *b.single_soft.Decode(frames[f]);
    }
  }
}

#if defined(VITERBI_X86_KERNELS) || defined(VITERBI_WASM_KERNELS)
// The run of the byte-lane kernels over `frames` (up to `lanes`, equal steps)
// into b.soft_lane_decisions of `words` words; lanes beyond the frames repeat
// the first one.
detail::SoftLanesRun SoftLanesRunOf(detail::InterleavedBuffers& b,
                                    std::span<const std::span<const std::int8_t>> frames,
                                    std::size_t lanes, std::size_t words) {
  const unsigned m = b.code.Memory();
  const std::size_t states = std::size_t{1} << m;
  b.soft_lane_decisions.resize(words);
  // One byte per lane and state, twice over. With 32 lanes and 64 states that is 4096 bytes, and
  // the spare half starts at 2048.
  b.soft_lane_metrics.resize(2 * lanes * states);
  detail::SoftLanesRun run;
  run.m = m;
  run.branches = b.lane_branches.data();
  run.symmetric = b.lane_symmetric;
  for (std::size_t f = 0; f < lanes; ++f) {
    // Spare lanes need readable input of the same length. Repeating a real frame provides it and
    // cannot raise the largest magnitude that the kernel reports.
    run.soft[f] = frames[f < frames.size() ? f : 0].data();
  }
  run.steps = frames[0].size() / 3;
  run.decisions = b.soft_lane_decisions.data();
  run.metrics = b.soft_lane_metrics.data();
  run.spare = b.soft_lane_metrics.data() + lanes * states;
  return run;
}
#endif

#if defined(VITERBI_WASM_KERNELS)
// The frames (up to 32, equal steps) in byte lanes; false, with nothing
// decoded, where 8-bit metrics do not hold all of them.
bool DecodeSoftInLanes(detail::InterleavedBuffers& b,
                       std::span<const std::span<const std::int8_t>> frames,
                       std::span<BitString> bits) {
  const unsigned m = b.code.Memory();
  const std::size_t steps = frames[0].size() / 3;
  detail::SoftLanesRun run =
      SoftLanesRunOf(b, frames, detail::kSoftLanes, detail::SoftLaneDecisionWords(m, steps));
  // The largest magnitude is known only once the kernel has run. If it is too large, the decisions
  // are dropped before anything is written to `bits`.
  if (detail::RunSoftAcsLanesWasm128(run) * b.weight > 127) {
    return false;
  }
  // Entries past the last frame stay null, marking lanes that merely repeat the first frame.
  detail::LaneOutputs outputs{};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    outputs[f] = &bits[f];
  }
  detail::TraceBackByteLanesPortable(b.soft_lane_decisions.data(), m, steps, outputs);
  return true;
}
#endif

#if defined(VITERBI_X86_KERNELS)
// The frames (up to b.soft_group lanes, equal steps) in byte lanes; false,
// with nothing decoded, where 8-bit metrics do not hold all of them.
bool DecodeSoftInLanes(detail::InterleavedBuffers& b,
                       std::span<const std::span<const std::int8_t>> frames,
                       std::span<BitString> bits) {
  const unsigned m = b.code.Memory();
  const std::size_t steps = frames[0].size() / 3;
  // Goes by the configured width and not by the number of frames, so a short last group still runs
  // in wide lanes.
  const bool wide = b.soft_group == detail::kWideSoftLanes;
  detail::SoftLanesRun run =
      wide ? SoftLanesRunOf(b, frames, detail::kWideSoftLanes,
                            detail::SoftWideLaneDecisionWords(m, steps))
           : SoftLanesRunOf(b, frames, detail::kSoftLanes, detail::SoftLaneDecisionWords(m, steps));
  const unsigned largest =
      wide ? detail::RunSoftAcsWideLanesAvx512(run) : detail::RunSoftAcsLanesAvx2(run);
  // Tested before the traceback, so a false return leaves `bits` untouched and the caller can
  // decode the same frames another way.
  if (largest * b.weight > 127) {
    return false;
  }
  if (wide) {
    detail::WideLaneOutputs outputs{};
    for (std::size_t f = 0; f < frames.size(); ++f) {
      outputs[f] = &bits[f];
    }
    detail::TraceBackWideByteLanesAvx512(b.soft_lane_decisions.data(), m, steps, outputs,
                                         b.lane_bits);
    return true;
  }
  detail::LaneOutputs outputs{};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    outputs[f] = &bits[f];
  }
  detail::TraceBackByteLanesAvx2(b.soft_lane_decisions.data(), m, steps, outputs, b.lane_bits);
  return true;
}
#endif

}  // namespace

// Tries byte lanes group by group and hands what does not fit to DecodeSoftSideBySide. Sizes must
// match and lengths must satisfy DecodingFits; both are only asserted.
void InterleavedViterbi::DecodeSoft(std::span<const std::span<const std::int8_t>> soft,
                                    std::span<BitString> information) {
  assert(information.size() == soft.size());
  detail::InterleavedBuffers& b = *buffers_;
  b.last_side_by_side = 0;
  const bool byte_lanes = b.soft_group == kMaxSoftLanes || (b.soft_group == kMaxWideSoftLanes &&
                                                            MaxSoftLanes() == kMaxWideSoftLanes);
  if (!byte_lanes || !b.side_by_side || !ByteLanesPossible(b.code)) {
    DecodeSoftSideBySide(b, soft, information);
    return;
  }
  for (std::size_t first = 0; first < soft.size(); first += b.soft_group) {
    const std::size_t count = std::min(b.soft_group, soft.size() - first);
    const std::span<const std::span<const std::int8_t>> frames = soft.subspan(first, count);
    const std::span<BitString> bits = information.subspan(first, count);
    bool equal = true;
    for (const std::span<const std::int8_t> frame : frames) {
      assert(DecodingFits(frame.size() / 3, b.code.Memory() + 1));
      equal = equal && frame.size() / 3 == frames[0].size() / 3;
    }
#if defined(VITERBI_X86_KERNELS) || defined(VITERBI_WASM_KERNELS)
    if (equal && DecodeSoftInLanes(b, frames, bits)) {
      b.last_side_by_side += count;
      continue;
    }
#endif
    // Cuts the frames again into groups of b.group, each with its own length and magnitude test,
    // so one loud frame need not send all the others to the single decoder. It adds to
    // last_side_by_side, which is why only the public method resets that count.
    DecodeSoftSideBySide(b, frames, bits);
  }
}

// Groups of more than 8 frames go in 16 float lanes (AVX-512), else in 8
// (AVX2); up to 32 frames go through their traceback together.
void InterleavedViterbi::DecodeUnquantised(std::span<const std::span<const float>> values,
                                           std::span<BitString> information) {
  assert(information.size() == values.size());
  detail::InterleavedBuffers& b = *buffers_;
  b.last_side_by_side = 0;
  const unsigned m = b.code.Memory();
  const std::size_t lanes = b.unquantised_group;
  const bool wide = lanes > detail::kUnquantisedLanes;
  // The slots of one kernel run. `lanes` may be smaller, and the slots left over are then filled
  // with a repeated frame.
  const std::size_t register_lanes =
      wide ? detail::kWideUnquantisedLanes : detail::kUnquantisedLanes;
  // The division gives the kernel runs per traceback, at most 4 as `decisions` holds. With 32
  // traceback lanes and 8 slots, groups of 8 make 32 frames and groups of 5 make 4 * 5 = 20.
  const std::size_t together = detail::kTracebackLanes / register_lanes * lanes;
  for (std::size_t first = 0; first < values.size(); first += together) {
    const std::size_t count = std::min(together, values.size() - first);
    const std::span<const std::span<const float>> frames = values.subspan(first, count);
    const std::span<BitString> bits = information.subspan(first, count);
    const std::size_t steps = frames[0].size() / 3;
    // SetGrouping can turn float lanes on for any code, so the memory is tested here too. Float
    // metrics do not wrap, so there is no magnitude test as for int8.
    bool side_by_side = b.float_lanes && m >= 3;
    for (const std::span<const float> frame : frames) {
      assert(DecodingFits(frame.size() / 3, m + 1));
      side_by_side = side_by_side && frame.size() / 3 == steps;
    }
#if defined(VITERBI_X86_KERNELS) || defined(VITERBI_WASM_KERNELS)
    // The frames in groups of `lanes` through `kernel`, each group into its
    // decisions; a group short of frames repeats its first one.
    std::array<const std::uint32_t*, 4> decisions{};
    detail::LaneOutputs outputs{};
    // Sets up and runs the kernel for each group; `words` is the decision size of one run. Passing
    // the kernel in lets the narrow and wide widths share this code.
    const auto run_groups = [&](std::size_t words, auto kernel) {
      const std::size_t states = std::size_t{1} << m;
      // Rounds up: 20 frames in groups of 8 make 3 runs, the last with 4 frames.
      const std::size_t groups = (count + lanes - 1) / lanes;
      // Sized once for all groups, since growing it inside the loop could move the rows that
      // decisions[g] already points to. The metrics below are needed only during a run, so the
      // groups share them.
      b.lane_decisions.resize(groups * words);
      b.lane_metrics.resize(2 * register_lanes * states);
      for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t in_group = std::min(lanes, count - g * lanes);
        detail::UnquantisedLanesRun run;
        run.m = m;
        run.branches = b.lane_branches.data();
        run.symmetric = b.lane_symmetric;
        for (std::size_t f = 0; f < register_lanes; ++f) {
          const std::size_t frame = g * lanes + (f < in_group ? f : 0);
          run.received[f] = frames[frame].data();
          // Outputs are laid out by slot, not by frame: with groups of 5 in 8 slots, frame 5 goes
          // to slot 8, and slots 5 to 7 are null.
          outputs[register_lanes * g + f] = f < in_group ? &bits[frame] : nullptr;
        }
        run.steps = steps;
        run.decisions = b.lane_decisions.data() + g * words;
        run.metrics = b.lane_metrics.data();
        run.spare = b.lane_metrics.data() + register_lanes * states;
        kernel(run);
        decisions[g] = run.decisions;
      }
    };
#endif
#if defined(VITERBI_WASM_KERNELS)
    if (side_by_side && !wide) {
      run_groups(detail::LaneDecisionWords(m, steps), detail::RunUnquantisedAcsLanesWasm128);
      detail::TraceBackFloatLanesPortable(decisions, m, steps, outputs);
      b.last_side_by_side += count;
      continue;
    }
#endif
#if defined(VITERBI_X86_KERNELS)
    // float_lanes can be set without regard to the CPU, so the instruction set is checked before a
    // kernel is called.
    if (side_by_side && (wide ? detail::CpuHasAvx512() : detail::CpuHasAvx2())) {
      if (wide) {
        run_groups(detail::WideLaneDecisionWords(m, steps),
                   detail::RunUnquantisedAcsWideLanesAvx512);
        // Wide runs fill half of the traceback lanes each, so there are at most two; with a single
        // run the second pointer stays null.
        detail::TraceBackWideFloatLanesAvx512({decisions[0], decisions[1]}, m, steps, outputs,
                                              b.lane_bits);
      } else {
        run_groups(detail::LaneDecisionWords(m, steps), detail::RunUnquantisedAcsLanesAvx2);
        detail::TraceBackFloatLanesAvx2(decisions, m, steps, outputs, b.lane_bits);
      }
      b.last_side_by_side += count;
      continue;
    }
#endif
    for (std::size_t f = 0; f < count; ++f) {
      // As in the int8 fallback, only the length can cause a refusal, and the assertion above
      // states that it fits.
      bits[f] = *b.single_soft.DecodeUnquantised(frames[f]);
    }
  }
}

}  // namespace viterbi
