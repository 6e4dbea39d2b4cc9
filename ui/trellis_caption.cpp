/*
 * Joins the generator rows in octal, the puncturing rows as they stand if there are any, and the
 * lengths and distance into one line of text.
 */
#include "ui/trellis_caption.h"

#include "analyses/known_codes.h"

namespace viterbi {

std::string TrellisCaption(const CodeRows& code, std::size_t received_bits,
                           const std::optional<Distance>& distance) {
  const MatrixRows& g = code.generator;
  std::string caption = "G = (" + OctalFromRow(g.row1) + ", " + OctalFromRow(g.row2) + ", " +
                        OctalFromRow(g.row3) + ") oktal, ";
  if (code.puncturing) {
    const MatrixRows& p = *code.puncturing;
    caption += "P = (" + p.row1 + ", " + p.row2 + ", " + p.row3 + "), ";
  }
  // K is the character count of the first row: "111" gives 3.
  caption += "K = " + std::to_string(g.row1.size()) + ", " + std::to_string(received_bits) +
             " empfangene Bits, Abstand: " + (distance ? distance->Text(',') : "\x96");
  return caption;
}

}  // namespace viterbi
