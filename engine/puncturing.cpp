/*
 * Passes the received characters and the code's sent pattern to the shared depuncturing routine;
 * the precondition is asserted only without NDEBUG.
 */
#include "engine/puncturing.h"

#include <cassert>

#include "engine/detail/code_data.h"

namespace viterbi {

BitString Depuncture(const BitString& received, const Code& code) {
  assert(code.Punctured() && code.SendsAnyBit());
  return detail::DepunctureWith(received, code.SentPattern());
}

}  // namespace viterbi
