// The text code: text to information bits and back, and what it knows.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>

#include "engine/text_code.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

std::u16string TextToBitsPage(const std::u16string& text) {
  return ToPage(TextToBits(FromPage(text)));
}

std::u16string BitsToTextPage(const std::u16string& bits) {
  return ToPage(BitsToText(FromPage(bits)));
}

// The hint beside the source text: the characters the code knows and, when
// the text holds another, the first of them. Such a character still becomes
// its five characters, but they are not bits to encode.
emscripten::val SourceTextHint(const std::u16string& text) {
  std::string hint = "Der Textcode kennt nur Großbuchstaben A–Z, das Leerzeichen und @ [ \\ ] ^ _.";
  const std::size_t i = FirstCharacterWithoutCode(FromPage(text));
  if (i != BitString::npos) {
    hint += " An Stelle " + std::to_string(i + 1) + " steht " + DescribePageCharacter(text, i) +
            ", das zu keinen fünf Bits wird.";
  }
  emscripten::val result = emscripten::val::object();
  result.set("known", i == BitString::npos);
  result.set("hint", hint);
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(text_code) {
  emscripten::function("textToBits", &TextToBitsPage);
  emscripten::function("bitsToText", &BitsToTextPage);
  emscripten::function("sourceTextHint", &SourceTextHint);
}

}  // namespace viterbi::web
