// The text code: text to information bits and back.

#include <emscripten/bind.h>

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

}  // namespace

EMSCRIPTEN_BINDINGS(text_code) {
  emscripten::function("textToBits", &TextToBitsPage);
  emscripten::function("bitsToText", &BitsToTextPage);
}

}  // namespace viterbi::web
