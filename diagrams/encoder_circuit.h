#pragma once

// The encoder as a shift register with modulo-2 adders ("Kodiererschaltung"):
// the input u on the left, m delay cells, a tap where G has a 1 (taps of row r
// joined by a line into adder r), the outputs c1, c2, c3 in the order the
// code sends them (row 1 first), and with puncturing the table of P at the
// output.
//
//   const Checked<CircuitLayout> circuit = EncoderCircuit(code);
//   WriteSvg(circuit->picture);
//
// Step by step: EncoderCircuitStep draws the register contents, the active
// taps (a 1 of G over a 1 in the register, emphasised) and the output symbol
// of one step of encoding `information` with its zero tail.

#include <array>
#include <cstddef>
#include <vector>

#include "diagrams/picture.h"
#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/refusal.h"

namespace viterbi::diagrams {

inline constexpr std::size_t kMaxCircuitConstraintLength = 8;
// Information bits in a step-by-step circuit (the sequence is drawn above it).
inline constexpr std::size_t kMaxCircuitInformation = 32;
// Columns of P drawn at the output.
inline constexpr std::size_t kMaxCircuitPeriod = 64;

// A tap: G has a 1 in `row` (1 .. 3) at `position` (0 = the input, j = after
// delay cell j); `line` is its line down to the adder's bus in picture.lines.
struct CircuitTap {
  unsigned row = 0;
  std::size_t position = 0;
  std::size_t line = 0;
  bool active = false;  // in a step: the register holds a 1 there

  friend bool operator==(const CircuitTap&, const CircuitTap&) = default;
};

struct CircuitLayout {
  Picture picture{};
  std::vector<CircuitTap> taps{};  // row by row, positions ascending
};

// One step of the encoder: step 1 .. L + m of L information bits and m tail
// bits.
struct CircuitStep {
  std::size_t step = 0;
  std::size_t steps = 0;
  bool tail = false;
  // bits[0] the input bit of the step, bits[j] the content of cell j.
  std::vector<unsigned> bits{};
  unsigned symbol = 0;  // output symbol 0 .. 7, bit 2 from row 1 (trellis_table.h)
};

// Refused: a character other than 0 and 1 in G or P (kNonBinaryCharacter),
// K above kMaxCircuitConstraintLength, P with more than kMaxCircuitPeriod
// columns (kOther, German).
Checked<CircuitLayout> EncoderCircuit(const Code& code);

// The register of step `step` in encoding `information`. Refused as
// EncoderCircuit, and: an information sequence with characters other than
// 0 and 1 (kInformationCharacters), longer than kMaxCircuitInformation, a
// step outside 1 .. L + m (kOther, German).
Checked<CircuitStep> EncoderStep(const Code& code, const BitString& information,
                                 std::size_t step);

// The circuit in step `step`, with the information and tail above it, the
// step's bit marked.
Checked<CircuitLayout> EncoderCircuitStep(const Code& code, const BitString& information,
                                          std::size_t step);

}  // namespace viterbi::diagrams
