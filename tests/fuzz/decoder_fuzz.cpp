// Both decoders on arbitrary byte strings for every argument. The trellis work
// is bounded so that one input stays fast.
#include <cstdlib>

#include "engine/string_functions.h"
#include "engine/puncturing.h"
#include "fuzz_input.h"

// Cuts the input into three generator rows, three puncturing rows and a received string, then runs
// the plain decoder and the punctured one on them. The message counter links the two halves of
// each check: no message means the result must have the computed length, one message means an
// empty result and an untouched distance. Any other combination aborts. The counting handler has
// to be installed first, and the counter is reset before each decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  const std::string g1 = viterbi::fuzzing::NextString(data, 32);
  const std::string g2 = viterbi::fuzzing::NextString(data, 32);
  const std::string g3 = viterbi::fuzzing::NextString(data, 32);
  const std::string p1 = viterbi::fuzzing::NextString(data, 300);
  const std::string p2 = viterbi::fuzzing::NextString(data, 300);
  const std::string p3 = viterbi::fuzzing::NextString(data, 300);
  const std::string received = viterbi::fuzzing::NextString(data);

  // Rows of 1 to 17 characters give 2^(size - 1) states; other lengths count as one, which keeps
  // the shift at 16 or less.
  const std::size_t states =
      g1.size() >= 1 && g1.size() <= 17 ? std::size_t{1} << (g1.size() - 1) : 1;
  // Depuncturing can triple the length, and a long period of erasures adds more.
  if (states * (3 * received.size() + 3 * p1.size()) > (std::size_t{1} << 22)) {
    return 0;
  }
  int& messages = viterbi::fuzzing::MessageCount();
  const std::size_t m = g1.empty() ? 0 : g1.size() - 1;

  messages = 0;
  // A marker value, so that a refusal that still writes the distance is noticed.
  viterbi::PathMetric distance = 0xDEADBEEF;
  const std::string plain = viterbi::ViterbiDecode(received, g1, g2, g3, distance);
  if (messages == 0) {
    // An incomplete last triple is dropped: 10 characters with a g1 of 3 give n = 3, m = 2 and one
    // bit. The comparison with m keeps the unsigned difference from wrapping.
    const std::size_t n = received.size() / 3;
    if (plain.size() != (n > m ? n - m : 0) || plain.find_first_not_of("01") != std::string::npos) {
      std::abort();
    }
  } else if (messages != 1 || !plain.empty() || distance != 0xDEADBEEF) {
    std::abort();
  }

  messages = 0;
  distance = 0xDEADBEEF;
  const std::string punctured =
      viterbi::PuncturedViterbiDecode(received, g1, g2, g3, distance, p1, p2, p3);
  if (messages == 0) {
    // The length follows from the depunctured sequence, since erasures make it longer than the
    // received one.
    const std::size_t n = viterbi::Depuncture(received, p1, p2, p3).size() / 3;
    if (punctured.size() != (n > m ? n - m : 0)) {
      std::abort();
    }
  } else if (messages != 1 || !punctured.empty() || distance != 0xDEADBEEF) {
    std::abort();
  }
  return 0;
}
