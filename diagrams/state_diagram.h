#pragma once

// The state diagram ("Zustandsdiagramm") of G: the 2^m states as circles
// labelled in the trellis's notation (StateLabel, most recent bit first), one
// arrow per state and information bit u into the state it leads to,
// labelled "u / c1c2c3" with the output symbol of the trellis table; u = 0
// dashed, u = 1 solid. For m = 1 .. 3 the states sit as textbooks draw them
// (K = 3: a diamond with 00 left and 11 right), for m = 4 on a circle.
// Transitions between two states both ways are bent apart; self-loops point
// outwards.
//
// With an information sequence, the path of it and its zero tail from state
// 0 is emphasised.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "diagrams/picture.h"
#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/refusal.h"

namespace viterbi::diagrams {

inline constexpr unsigned kMaxDiagramMemory = 4;
// Information bits of a path in the state diagram.
inline constexpr std::size_t kMaxDiagramInformation = 4096;

// One transition as drawn: picture.lines[line] from node `from` to node `to`
// (node index = state), picture.texts[label] its label.
struct DiagramTransition {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  unsigned bit = 0;
  unsigned symbol = 0;  // 0 .. 7, bit 2 from row 1 of G
  std::size_t line = 0;
  std::size_t label = 0;
  bool on_path = false;
};

struct StateDiagramLayout {
  Picture picture{};
  std::vector<DiagramTransition> transitions{};  // state by state, u = 0 first
};

// Refused: a character other than 0 and 1 in G (kNonBinaryCharacter), m above
// kMaxDiagramMemory; with `information`: characters other than 0 and 1
// (kInformationCharacters), more than kMaxDiagramInformation bits (kOther,
// German). P plays no part: it does not change the states.
Checked<StateDiagramLayout> StateDiagram(const Code& code,
                                         const std::optional<BitString>& information = std::nullopt);

}  // namespace viterbi::diagrams
