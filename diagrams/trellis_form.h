#pragma once

// The trellis of a decoding as a lecturer hands it out: states down (in the
// trellis's notation, state 0 on top), steps across, the received symbol
// above each step ("–" for an erasure), a branch per state and information
// bit (u = 0 dashed, u = 1 solid). The numbers come from the decoder
// (DecodeWithTrace); metrics are the decoder's own (half bit errors with
// puncturing).
//
//   kPath:   every branch, the decoded path emphasised;
//   kForm:   every branch, an empty box for the path metric of every node,
//            the start metrics filled in: the exercise;
//   kFilled: the surviving branches only, every metric filled in, the
//            decoded path emphasised and the decoded bits below: the solution.

#include <cstddef>
#include <vector>

#include "diagrams/picture.h"
#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/refusal.h"

namespace viterbi::diagrams {

inline constexpr unsigned kMaxTrellisFormMemory = 4;

// Steps of a trellis form of memory m: 64, but 256 / 2^m for m >= 3 (32
// steps for m = 3, 16 for m = 4), so that the SVG stays small.
std::size_t MaxTrellisFormSteps(unsigned m);

enum class TrellisFill { kPath, kForm, kFilled };

struct TrellisFormLayout {
  Picture picture{};
  // picture.nodes[l * states + s] is state s after step l.
  std::size_t steps = 0;
  std::size_t states = 0;
  // The metric box of each node, by node (an index into picture.boxes), for
  // kForm and kFilled.
  std::vector<std::size_t> metric_boxes{};
};

// Refused: a character other than 0 and 1 in G or P (kNonBinaryCharacter), m
// above kMaxTrellisFormMemory, a received character other than 0 and 1 (and
// 2 when punctured), more steps than MaxTrellisFormSteps (kOther, German),
// and what DecodeWithTrace refuses.
Checked<TrellisFormLayout> TrellisForm(const Code& code, const BitString& received,
                                       TrellisFill fill);

}  // namespace viterbi::diagrams
