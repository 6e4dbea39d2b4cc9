/*
 * Estimates how much room a text takes from its character count and size, and places centred text
 * by the same estimate.
 */
#include "diagrams/picture.h"

#include <utility>

namespace viterbi::diagrams {

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "ä"
    // count once.
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return count;
}

double TextWidth(std::string_view text, double size) {
  return kAdvance * size * static_cast<double>(CharacterCount(text));
}

Extent TextExtent(const Text& text) {
  const double width = TextWidth(text.text, text.size);
  double left = text.at.x;
  if (text.anchor == Text::Anchor::kMiddle) {
    left -= width / 2;
  } else if (text.anchor == Text::Anchor::kEnd) {
    left -= width;
  }
  return {left, text.at.y - kAscent * text.size, left + width, text.at.y + kDescent * text.size};
}

Text CentredText(Point centre, std::string text, double size) {
  // At size 10 the baseline lies 3.5 below the centre, so the extent runs from 6 above it to 6
  // below.
  const double baseline = centre.y + (kAscent - kDescent) / 2 * size;
  return Text{.at = {centre.x, baseline},
              .text = std::move(text),
              .anchor = Text::Anchor::kMiddle,
              .size = size};
}

}  // namespace viterbi::diagrams
