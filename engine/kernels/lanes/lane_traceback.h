#pragma once

// The traceback of frames decoded side by side in the lanes of registers
// (kernels/lanes/soft_lanes.h, kernels/lanes/unquantised_lanes.h), for up to 32 frames at once,
// or 64 in byte lanes with AVX-512. Internal to the engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bit_string.h"
#include "engine/kernels/single_frame/hard_acs.h"  // VITERBI_X86_KERNELS

namespace viterbi::detail {

inline constexpr std::size_t kTracebackLanes = 32;

// Where the bits of lane f go: outputs[f], or nowhere (nullptr).
using LaneOutputs = std::array<BitString*, kTracebackLanes>;
using WideLaneOutputs = std::array<BitString*, 2 * kTracebackLanes>;

// Memory m up to which the AVX-512 tracebacks look the decisions of a step up
// in registers instead of gathering them from memory.
inline constexpr unsigned kMaxRegisterTracebackMemory = 8;

// TraceBackByteLanesAvx2 in plain C++, frame after frame (the browser
// edition's traceback).
void TraceBackByteLanesPortable(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                                const LaneOutputs& outputs);
// TraceBackFloatLanesAvx2 in plain C++, frame after frame.
void TraceBackFloatLanesPortable(const std::array<const std::uint32_t*, 4>& decisions, unsigned m,
                                 std::size_t steps, const LaneOutputs& outputs);

#if defined(VITERBI_X86_KERNELS)
// From state 0 after the last of `steps` steps back to the start: each
// outputs[f] (resized) gets lane f's information bits of steps 1 .. steps - m.
// m <= 30; `scratch` is reused from call to call.
//   Byte lanes: lane f's decision for state s at step l is bit f of word
//     (l << m) + s of `decisions`.
void TraceBackByteLanesAvx2(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                            const LaneOutputs& outputs, std::vector<std::uint32_t>& scratch);
//   Float lanes: lane 8 g + f is lane f of decisions[g], laid out as
//     UnquantisedLanesRun writes them (unused groups may be null).
void TraceBackFloatLanesAvx2(const std::array<const std::uint32_t*, 4>& decisions, unsigned m,
                             std::size_t steps, const LaneOutputs& outputs,
                             std::vector<std::uint32_t>& scratch);
//   16 float lanes a group: lane 16 g + f is lane f of decisions[g], laid out
//     as RunUnquantisedAcsWideLanesAvx512 writes them (decisions[1] may be
//     null); CpuHasAvx512(), in registers for m from 3 to
//     kMaxRegisterTracebackMemory.
void TraceBackWideFloatLanesAvx512(const std::array<const std::uint32_t*, 2>& decisions, unsigned m,
                                   std::size_t steps, const LaneOutputs& outputs,
                                   std::vector<std::uint32_t>& scratch);
//   64 byte lanes: laid out as RunSoftAcsWideLanesAvx512 writes them;
//     CpuHasAvx512() and CpuHasAvx512Vbmi(); in registers for m from 4 to
//     kMaxRegisterTracebackMemory.
void TraceBackWideByteLanesAvx512(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                                  const WideLaneOutputs& outputs,
                                  std::vector<std::uint32_t>& scratch);
#endif

}  // namespace viterbi::detail
