/*
 * Reads typed answers part by part, brings each into a normal form and compares it with the
 * expected items of the exercise. A PartChecker handles one part and reports by appending German
 * messages to a list owned by the caller; an empty list is the sole sign of a right answer, so
 * each rejection has to leave a message. CheckAnswers gathers the messages of all parts into one
 * outcome. FirstWrongStep runs the same checker with throwaway lists and turns the wrong parts of
 * a decoding exercise into trellis steps.
 */
#include "exercises/answer_check.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

namespace viterbi {

namespace {

// Spaces, tabs, line breaks and commas between bits, numbers and bytes.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The character as the message quotes it (a byte of a UTF-8 sequence as is).
std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Strips white space at both ends but keeps commas, so that a stray comma stays visible to the
// reader of the part and in its message.
std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (IsSeparator(text[begin]) && text[begin] != ',')) {
    ++begin;
  }
  while (end > begin && (IsSeparator(text[end - 1]) && text[end - 1] != ',')) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

// Runs of separators count as one, so "3, 2" gives two tokens and no empty one between them.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : text) {
    if (IsSeparator(c)) {
      if (!token.empty()) {
        tokens.push_back(std::move(token));
        // A moved-from string has an unspecified value; clearing it makes sure the next token
        // starts empty.
        token.clear();
      }
    } else {
      token += c;
    }
  }
  if (!token.empty()) {
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// A whole number of at most 18 digits, or nothing.
std::optional<std::uint64_t> WholeNumber(std::string_view token) {
  // With 18 digits the value stays below 10^18, so neither the sum here nor the doubling in
  // HalfUnits can overflow 64 bits. Leading zeros count towards the limit.
  if (token.empty() || token.size() > 18) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = 10 * value + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// A number of bit errors in half units: "3", "3,5", "3.5", "3,0".
std::optional<std::uint64_t> HalfUnits(std::string_view text) {
  const std::size_t point = text.find_first_of(",.");
  // Without a mark, point is npos and substr takes the whole text. Digits are required before the
  // mark, so ",5" is refused.
  const std::optional<std::uint64_t> whole = WholeNumber(text.substr(0, point));
  if (!whole) {
    return std::nullopt;
  }
  if (point == std::string_view::npos) {
    return 2 * *whole;
  }
  const std::string_view fraction = text.substr(point + 1);
  // The first decimal must be 0 or 5 and only zeros may follow: "2,50" passes, while "2,05",
  // "2,25" and "2," are refused.
  if (fraction.empty() || fraction.find_first_not_of('0', 1) != std::string_view::npos ||
      (fraction[0] != '0' && fraction[0] != '5')) {
    return std::nullopt;
  }
  // "2,5" gives 2 * 2 + 1 = 5 half units.
  return 2 * *whole + (fraction[0] == '5' ? 1 : 0);
}

std::optional<unsigned> HexByte(std::string_view token) {
  // The prefix is cut only if something follows it; a bare "0x" stays whole and fails at the "x".
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    token.remove_prefix(2);
  }
  if (token.empty() || token.size() > 2) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : token) {
    const unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                           : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                           : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                  : 16u;
    // 16 marks a character that is no hexadecimal digit, as real digits end at 15.
    if (digit == 16) {
      return std::nullopt;
    }
    value = 16 * value + digit;
  }
  return value;
}

// Changes ASCII letters only; other bytes, such as those of umlauts, stay as they are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// Reads "2/3" or "2 / 3" as a pair, not reduced, and a number without a slash as that number over
// 1. A second slash fails because the rest is then no whole number. The denominator is never 0 in
// a result, which CheckFraction needs for its divisions.
std::optional<std::pair<std::uint64_t, std::uint64_t>> Fraction(std::string_view text) {
  std::string compact;
  for (const char c : text) {
    if (!IsSeparator(c)) {
      compact += c;
    }
  }
  const std::size_t slash = compact.find('/');
  const std::optional<std::uint64_t> numerator =
      WholeNumber(std::string_view(compact).substr(0, slash));
  const std::optional<std::uint64_t> denominator =
      slash == std::string::npos ? std::optional<std::uint64_t>(1)
                                 : WholeNumber(std::string_view(compact).substr(slash + 1));
  if (!numerator || !denominator || *denominator == 0) {
    return std::nullopt;
  }
  return std::pair{*numerator, *denominator};
}

// Checks one part of an answer. It keeps references to the part and to the message list, so both
// must outlive it; the callers here use it as a temporary within one expression.
class PartChecker {
 public:
  PartChecker(const AnswerPart& part, std::vector<std::string>& messages)
      : part_(part), messages_(messages) {}

  void Check(std::string_view answer) {
    // A blank part gets this one message and is not read further.
    if (Trimmed(answer).empty()) {
      Say("keine Antwort");
      return;
    }
    switch (part_.type) {
      case AnswerType::kBits:
        return CheckBits(answer);
      case AnswerType::kNumbers:
        return CheckList(answer, "Zahlen",
                         [](std::string_view token) -> std::optional<std::string> {
                           const std::optional<std::uint64_t> value = WholeNumber(token);
                           return value ? std::optional(std::to_string(*value)) : std::nullopt;
                         });
      case AnswerType::kHexBytes:
        return CheckHex(answer);
      case AnswerType::kDistance:
        return CheckDistance(answer);
      case AnswerType::kText:
        return CheckText(answer);
      case AnswerType::kYesNo:
        return CheckYesNo(answer);
      case AnswerType::kFraction:
        return CheckFraction(answer);
    }
  }

 private:
  void Say(const std::string& text) { messages_.push_back(part_.label + ": " + text); }

  // Stops at the first fault, in the order unreadable character, wrong length, wrong bit, so this
  // part yields at most one message.
  void CheckBits(std::string_view answer) {
    std::string bits;
    std::size_t position = 0;
    for (const char c : answer) {
      if (IsSeparator(c)) {
        continue;
      }
      // Counts bits without separators, from 1: in "10 2" the "2" is at position 3.
      ++position;
      if (c != '0' && c != '1') {
        Say("das Zeichen " + Quoted(std::string(1, c)) + " an Stelle " + std::to_string(position) +
            " ist kein Bit.");
        return;
      }
      bits += c;
    }
    const std::string& expected = part_.items.front();
    if (bits.size() != expected.size()) {
      Say(std::to_string(bits.size()) + " Bits statt " + std::to_string(expected.size()));
      return;
    }
    for (std::size_t i = 0; i < bits.size(); ++i) {
      if (bits[i] != expected[i]) {
        Say("falsch ab Bit " + std::to_string(i + 1) + " (" + bits[i] + " statt " + expected[i] +
            ")");
        return;
      }
    }
  }

  // Items one by one: each wrong one named with its label.
  template <class Read>
  void CheckList(std::string_view answer, const char* what, Read read) {
    // An unreadable token or a wrong count ends the check with one message, because items could no
    // longer be matched by position. Otherwise each wrong item gets its own message.
    const std::vector<std::string> tokens = Tokens(answer);
    std::vector<std::string> values;
    for (const std::string& token : tokens) {
      const std::optional<std::string> value = read(token);
      if (!value) {
        Say(Quoted(token) + (part_.type == AnswerType::kHexBytes ? " ist kein Byte in Hexadezimal."
                                                                 : " ist keine ganze Zahl."));
        return;
      }
      // Holds the normal form from read, not the typed text: "03" is compared as "3".
      values.push_back(*value);
    }
    if (values.size() != part_.items.size()) {
      Say(std::to_string(values.size()) + " " + what + " statt " +
          std::to_string(part_.items.size()));
      return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] != part_.items[i]) {
        // item_labels has to run parallel to items. The label already names the item, so Say with
        // its part label is bypassed.
        messages_.push_back(part_.item_labels[i] + ": " + values[i] + " statt " + part_.items[i]);
      }
    }
  }

  void CheckHex(std::string_view answer) {
    // Bytes written together ("1CA8C773") are split in pairs.
    std::string spaced;
    const std::vector<std::string> tokens = Tokens(answer);
    for (const std::string& token : tokens) {
      const bool prefixed =
          token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
      // Tokens of odd length stay whole and are refused later by HexByte, so the message quotes
      // "1CA" as typed instead of a guessed split.
      if (!prefixed && token.size() > 2 && token.size() % 2 == 0) {
        for (std::size_t i = 0; i < token.size(); i += 2) {
          spaced += token.substr(i, 2) + " ";
        }
      } else {
        spaced += token + " ";
      }
    }
    CheckList(spaced, "Bytes", [](std::string_view token) -> std::optional<std::string> {
      const std::optional<unsigned> value = HexByte(token);
      if (!value) {
        return std::nullopt;
      }
      static constexpr char kDigits[] = "0123456789ABCDEF";
      // Two upper-case digits, so "a" and "0x0A" both become "0A"; the expected items must have
      // this form, since they are compared as strings.
      return std::string{kDigits[*value >> 4], kDigits[*value & 15]};
    });
  }

  void CheckDistance(std::string_view answer) {
    const std::string text = Trimmed(answer);
    const std::optional<std::uint64_t> given = HalfUnits(text);
    if (!given) {
      Say(Quoted(text) + " ist keine Zahl von Bitfehlern (z. B. 3 oder 2,5).");
      return;
    }
    // Comparing half units makes "3" and "3,0" equal, both 6. The expected item is dereferenced
    // unchecked and must itself be readable by HalfUnits.
    if (*given != *HalfUnits(part_.items.front())) {
      Say(text + " statt " + part_.items.front());
    }
  }

  void CheckText(std::string_view answer) {
    const std::string text = Trimmed(answer);
    // Only the answer is converted, so the expected text must already be in upper case.
    if (Upper(text) != part_.items.front()) {
      Say("\"" + text + "\" statt \"" + part_.items.front() + "\"");
    }
  }

  void CheckYesNo(std::string_view answer) {
    const std::string text = Upper(Trimmed(answer));
    std::string given;
    if (text == "JA" || text == "J" || text == "YES" || text == "Y") {
      given = "ja";
    } else if (text == "NEIN" || text == "N" || text == "NO") {
      given = "nein";
    } else {
      Say(Quoted(Trimmed(answer)) + " ist weder ja noch nein.");
      return;
    }
    // The expected item has to be exactly "ja" or "nein" in lower case.
    if (given != part_.items.front()) {
      Say(given + " statt " + part_.items.front());
    }
  }

  void CheckFraction(std::string_view answer) {
    const std::string text = Trimmed(answer);
    const auto given = Fraction(text);
    if (!given) {
      Say(Quoted(text) + " ist kein Bruch (z. B. 2/3).");
      return;
    }
    const auto expected = *Fraction(part_.items.front());
    // Equal fractions: a / b = c / d, compared without overflow by reducing.
    const std::uint64_t g1 = std::gcd(given->first, given->second);
    const std::uint64_t g2 = std::gcd(expected.first, expected.second);
    // 4/6 has the divisor 2 and becomes 2/3. Neither divisor is 0, as Fraction refuses a zero
    // denominator; 0/5 has the divisor 5 and becomes 0/1.
    if (given->first / g1 != expected.first / g2 || given->second / g1 != expected.second / g2) {
      Say(text + " statt " + part_.items.front());
    }
  }

  const AnswerPart& part_;
  std::vector<std::string>& messages_;
};

}  // namespace

// Returns at least one part: an empty answer gives one empty part, and a ";" at the end adds an
// empty last one.
std::vector<std::string> SplitAnswer(std::string_view answer) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = answer.find(';', start);
    // At the last part end is npos; the oversized length is cut to the end of the text by substr.
    parts.emplace_back(answer.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

CheckOutcome CheckAnswers(const Exercise& exercise, const std::vector<std::string>& answers) {
  CheckOutcome outcome;
  for (std::size_t i = 0; i < exercise.parts.size(); ++i) {
    // An answer that was not given becomes an empty view, which Check reports as missing.
    PartChecker(exercise.parts[i], outcome.messages)
        .Check(i < answers.size() ? std::string_view(answers[i]) : std::string_view());
  }
  outcome.right = outcome.messages.empty();
  return outcome;
}

std::optional<std::size_t> FirstWrongStep(const Exercise& exercise,
                                          const std::vector<std::string>& answers) {
  // The indices below rely on the order set by DecodeExercise: 0 information, 1 distance, 2
  // metrics.
  if (exercise.id.kind != ExerciseKind::kDecode || exercise.parts.size() != 3 || !exercise.code) {
    return std::nullopt;
  }
  // Must be tested before wrong, which indexes answers without a bounds check and would count a
  // blank part as wrong.
  const auto given = [&answers](std::size_t part) {
    return part < answers.size() && !Trimmed(answers[part]).empty();
  };
  const auto wrong = [&](std::size_t part) {
    std::vector<std::string> messages;
    PartChecker(exercise.parts[part], messages).Check(answers[part]);
    return !messages.empty();
  };
  const std::string& information = exercise.parts[0].items.front();
  // The tail adds one step per memory bit to those of the information.
  const std::size_t steps = information.size() + exercise.code->Memory();
  std::optional<std::size_t> first;
  const auto consider = [&first](std::size_t step) {
    first = first ? std::min(*first, step) : step;
  };
  if (given(0) && wrong(0)) {
    // The first bit that differs, is not a bit, is missing or is one too many.
    std::size_t i = 0;
    for (const char c : answers[0]) {
      if (IsSeparator(c)) {
        continue;
      }
      if (i == information.size() || c != information[i]) {
        break;
      }
      ++i;
    }
    // With information 1011, the answer 1001 leaves i = 2 and gives step 3, as does the short
    // answer 10. The answer 10110 gives step 5, the first step of the tail.
    consider(std::min(i + 1, steps));
  }
  if (given(2) && wrong(2)) {
    consider(exercise.step);
  }
  if (given(1) && wrong(1)) {
    consider(steps);
  }
  return first;
}

}  // namespace viterbi
