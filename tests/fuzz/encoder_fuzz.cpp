// Both encoders on arbitrary byte strings for every argument.
#include <cstdlib>

#include "engine/string_functions.h"
#include "engine/puncturing.h"
#include "fuzz_input.h"

// Runs the plain encoder and then the punctured one on the same rows and information, and aborts
// when result and message count disagree. The plain code is kept as the yardstick for the
// punctured one. The counter is set to zero before each call, so each count belongs to one
// encoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  const std::string g1 = viterbi::fuzzing::NextString(data, 32);
  const std::string g2 = viterbi::fuzzing::NextString(data, 32);
  const std::string g3 = viterbi::fuzzing::NextString(data, 32);
  const std::string p1 = viterbi::fuzzing::NextString(data, 2000);
  const std::string p2 = viterbi::fuzzing::NextString(data, 2000);
  const std::string p3 = viterbi::fuzzing::NextString(data, 2000);
  const std::string information = viterbi::fuzzing::NextString(data);

  int& messages = viterbi::fuzzing::MessageCount();
  messages = 0;
  // For example, 4 information bits with a g1 of 3 characters must give 3 * (4 + 2) = 18 bits.
  const std::string code = viterbi::EncodeSequence(information, g1, g2, g3);
  // Either refused with exactly one message, or 3 (L + m) bits.
  if (code.empty() ? messages != 1
                   : messages != 0 || code.size() != 3 * (information.size() + g1.size() - 1) ||
                         code.find_first_not_of("01") != std::string::npos) {
    std::abort();
  }
  messages = 0;
  const std::string sent = viterbi::PuncturedEncode(information, g1, g2, g3, p1, p2, p3);
  // Puncturing only leaves bits out, so the sent sequence cannot be longer than the code, and it
  // must not be accepted where the plain encoder refused.
  if (messages > 1 || sent.size() > code.size() || (messages == 0 && code.empty())) {
    std::abort();
  }
  return 0;
}
