#pragma once

// A refused input as data: why, and where when it is a character. Each edge
// (the windows, the page, the command line) words it; RefusalMessage gives
// the German text of the windows and the page.
//
//   const Checked<Code> made = MakeBinaryCode(rows);
//   if (!made && made.why().reason == RefusalReason::kNonBinaryCharacter) {
//     made.why().character.row;  // 1 .. 3
//   }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/code_rows.h"

namespace viterbi {

enum class RefusalReason {
  kUnequalRows,            // rows of G of unequal length
  kConstraintLength,       // K outside 2 .. 16
  kPuncturingShape,        // P: row 1 empty, or rows 2 or 3 shorter than row 1
  kNonBinaryCharacter,     // G or P holds a character other than 0 and 1 (`character`)
  kInformationCharacters,  // an information sequence with characters other than 0 and 1
  kPuncturingWithoutOne,   // a sequence to decode with a P that sends no bit
  kDecoderTooLong,         // more trellis steps than the decoder's bound (K, `steps`)
  kTraceTooLarge,          // more steps than a drawn trellis may have (K, `steps`)
  kTailBitingTooShort,     // a tail-biting frame of fewer than m bits (K, `steps`: its bits)
  kTracebackDepth,         // a traceback depth of 0 or beyond the bound (K, `steps`: the depth)
  kStreamTailBiting,       // a stream decoder asked for a tail-biting end
  kOther,                  // a check of its own, worded in `text`
};

struct Refusal {
  RefusalReason reason = RefusalReason::kOther;
  NonBinaryCharacter character{};     // kNonBinaryCharacter
  std::size_t constraint_length = 0;  // kDecoderTooLong, kTraceTooLarge
  std::uint64_t steps = 0;            // kDecoderTooLong, kTraceTooLarge
  std::string text{};                 // kOther

  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The German message (UTF-8), e.g. "Bitte Matrix G auf gleiche Zeilenlängen
// überprüfen." for kUnequalRows (engine_messages.h has the fixed texts).
std::string RefusalMessage(const Refusal& refusal);

// A value, or the refusal of the input it was to be made of.
template <class T>
class Checked {
 public:
  Checked(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  static Checked Refused(Refusal why) { return Checked(std::move(why), 0); }
  // A check of the caller's own, worded by it (RefusalReason::kOther).
  static Checked Refused(std::string message) {
    return Refused(Refusal{.reason = RefusalReason::kOther, .text = std::move(message)});
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  // Why it was refused; meaningless when ok().
  const Refusal& why() const { return why_; }
  // RefusalMessage(why()); empty when ok().
  const std::string& refusal() const { return message_; }

 private:
  Checked(Refusal why, int) : why_(std::move(why)), message_(RefusalMessage(why_)) {}

  std::optional<T> value_;
  Refusal why_;
  std::string message_;
};

}  // namespace viterbi
