#pragma once

// How a frame ends, and what its code sequence and decoded word hold.
//
//   kZeroTail   (the default everywhere): the encoder starts in state 0 and
//               appends m zero bits, which bring it back to state 0; 3 (L + m)
//               code bits before puncturing. The decoder traces back from
//               state 0 and drops the m tail bits.
//   kTruncated: no tail; 3 L code bits. The decoder traces back from the state
//               with the best metric after the last step.
//   kTailBiting: the encoder starts in the state its last m information bits
//               leave, so it ends in the state it started in; 3 L code bits,
//               L >= m (a shorter frame is refused, kTailBitingTooShort). The
//               decoder finds the best path among those that start and end in
//               the same state.
// Every decoded word holds the L information bits of the frame, never a tail.
//
// Tie rule of every termination: among the words whose path has the best
// metric (of the paths the termination allows), the decoders return the one
// that is smallest when read from its last bit to its first (the last bit
// most significant). This is what "on equal metrics the survivor comes from
// the even predecessor" and "the end state with the best metric, ties to the
// lowest state" give together: the state after step l holds bit l in its top
// bit and the earlier bits below it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace viterbi {

enum class Termination { kZeroTail, kTruncated, kTailBiting };

// "tail", "truncated", "tailbiting": the names of the command line.
std::string_view TerminationName(Termination termination);
std::optional<Termination> TerminationFromName(std::string_view name);

// Trellis steps of a frame of L information bits: L + m with the zero tail,
// L otherwise.
std::uint64_t FrameSteps(std::uint64_t information_length, unsigned m, Termination termination);

// How the tail-biting decoder finds its path; every choice gives the same word.
//   kEveryStartState: one decoding per start state s, only paths from s, each
//     ending in s; the best (ties to the lowest s). 2^m passes.
//   kWrapAround: a first pass from every state at once gives, per end state,
//     a lower bound of every path ending there; when its best path (the
//     lowest end state of the best metric) starts where it ends, that path is
//     the result. Otherwise a second pass starts from the
//     first one's end metrics (the trellis closed on itself). The tail-biting
//     words of both passes' best paths bound the best metric from above; then
//     the start states whose lower bound does not exceed the best found so
//     far are decoded one by one as above, lowest bound first. Exact; at
//     worst 2 + 2^m passes, at a usable signal-to-noise ratio one to a few.
//   kAuto: kEveryStartState where 2^m * L <= kEveryStartStateNodes, else
//     kWrapAround.
enum class TailBitingSearch { kAuto, kEveryStartState, kWrapAround };

inline constexpr std::uint64_t kEveryStartStateNodes = 4096;

}  // namespace viterbi
