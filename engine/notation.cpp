/*
 * Turns states, symbols, received characters, rates and bytes into display text. The functions
 * keep no state; HexBytesText builds on HexByteText.
 */
#include "engine/notation.h"

#include "engine/text_code.h"

namespace viterbi {

std::string StateLabel(std::size_t state, unsigned memory) {
  std::string label(memory, '0');
  for (unsigned k = 0; k < memory; ++k) {
    // k = 0 tests the top bit: state 4 with memory 3 gives 4 >> 2 = 1, hence "100". Bits above
    // `memory` are dropped.
    if ((state >> (memory - 1 - k)) & 1) {
      label[k] = '1';
    }
  }
  return label;
}

std::string SymbolLabel(unsigned symbol) {
  return {static_cast<char>('0' + (symbol >> 2 & 1)), static_cast<char>('0' + (symbol >> 1 & 1)),
          static_cast<char>('0' + (symbol & 1))};
}

std::string ReceivedSymbolLabel(std::string_view shown, std::size_t step, bool punctured) {
  std::string label;
  // Steps count from 1, so step 2 covers indices 3 to 5; the size test cuts an incomplete last
  // step short.
  for (std::size_t i = 3 * (step - 1); i < 3 * step && i < shown.size(); ++i) {
    label +=
        punctured && shown[i] == '2' ? std::string("–") : Windows1252ToUtf8(shown.substr(i, 1));
  }
  return label;
}

std::string RateText(CodeRate rate) {
  return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

std::string HexByteText(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

std::string HexBytesText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    // Every byte adds two digits, so the text is empty only before the first.
    if (!text.empty()) {
      text += ' ';
    }
    text += HexByteText(byte);
  }
  return text;
}

}  // namespace viterbi
