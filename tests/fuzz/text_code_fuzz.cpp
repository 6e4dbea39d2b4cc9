// The text code both ways, and the round trip of every text.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/text_code.h"

// Checks the lengths in both directions, five characters per text character, and then that
// encoding followed by decoding gives the input back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  const std::string bits = viterbi::TextToBits(input);
  const std::string text = viterbi::BitsToText(input);
  if (bits.size() != 5 * input.size() || text.size() != input.size() / 5) {
    std::abort();
  }
  std::string expected = input;
  // The round trip is expected to turn "[" into a blank and to keep the other bytes.
  std::replace(expected.begin(), expected.end(), '[', ' ');
  if (viterbi::BitsToText(bits) != expected) {
    std::abort();
  }
  return 0;
}
