/*
 * Turns text typed in the page into a Code, a DecodingInput or an integer, or into a German
 * refusal. The code checks convert the fields to bytes with RowsOf and FromPage, search those
 * bytes, and go back to the typed UTF-16 text to name the offending character. That works because
 * conversion keeps one byte per UTF-16 unit, so a position means the same in both. The first check
 * that fails ends the sequence and decides the message.
 */
#include "web/bindings/input_checks.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/decoding_trace.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

// The first character of `sequence` outside `allowed` ("01" or "012"), as a
// German message naming the field; empty when there is none.
std::string SequenceRefusal(const std::string& field, const std::u16string& typed,
                            const BitString& sequence, const std::string& allowed) {
  const std::size_t pos = sequence.find_first_not_of(allowed);
  if (pos == BitString::npos) {
    return {};
  }
  return "Bitte " + field + " überprüfen: sie enthält an Stelle " + std::to_string(pos + 1) + " " +
         DescribePageCharacter(typed, pos) + "; erlaubt sind nur " +
         (allowed == "01" ? "0 und 1." : "0, 1 und 2 (Auslöschung).");
}

// A character of G or P that is not "0" or "1", named as typed: the engine
// sees a character the code page lacks as "?".
std::string MatrixCharacterRefusal(const NonBinaryCharacter& c, const PageCode& page_code) {
  // c.row and c.position count from 1, as the message shows them, while DescribePageCharacter
  // takes an index from 0.
  const PageMatrix& matrix = c.matrix == 'G' ? page_code.generator : page_code.puncturing;
  const std::u16string& row = c.row == 1 ? matrix.row1 : c.row == 2 ? matrix.row2 : matrix.row3;
  return std::string("Bitte Matrix ") + c.matrix + " überprüfen: Zeile " + std::to_string(c.row) +
         " enthält an Stelle " + std::to_string(c.position) + " " +
         DescribePageCharacter(row, c.position - 1) + "; erlaubt sind nur 0 und 1.";
}

}  // namespace

Checked<Code> CheckedCode(const PageCode& page_code) {
  const CodeRows rows = RowsOf(page_code);
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(rows)) {
    return Checked<Code>::Refused(MatrixCharacterRefusal(*c, page_code));
  }
  return MakeCode(rows);
}

Checked<DecodingInput> CheckedDecoding(const std::u16string& received_text,
                                       const PageCode& page_code, bool traced) {
  using Result = Checked<DecodingInput>;
  BitString received = FromPage(received_text);
  const CodeRows rows = RowsOf(page_code);
  // CheckedCode cannot be called here: the received sequence has to be checked between the matrix
  // characters and MakeCode, so that its message comes before one about the code's shape.
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(rows)) {
    return Result::Refused(MatrixCharacterRefusal(*c, page_code));
  }
  // "2" marks an erasure and passes only with a puncturing matrix. Without one, "0121" is refused
  // at position 3.
  if (std::string refusal = SequenceRefusal("Empfangsfolge", received_text, received,
                                            rows.Punctured() ? "012" : "01");
      !refusal.empty()) {
    return Result::Refused(std::move(refusal));
  }
  Checked<Code> code = MakeCode(rows);
  if (!code) {
    return Result::Refused(code.why());
  }
  const std::size_t k = code->ConstraintLength();
  const std::uint64_t steps = code->DecoderSteps(received.size());
  // Shifting the limit down gives the same answer as comparing steps * 2^(k-1) with it, but cannot
  // overflow. With a limit of 1000 and k = 3, 1000 >> 2 is 250: 250 steps pass, 251 are refused.
  if (traced && (steps > kMaxTracedSteps || steps > kMaxTracedNodes >> (k - 1))) {
    return Result::Refused(
        Refusal{.reason = RefusalReason::kTraceTooLarge, .constraint_length = k, .steps = steps});
  }
  if (std::optional<Refusal> refusal = code->CheckDecoding(received.size())) {
    return Result::Refused(std::move(*refusal));
  }
  // Multiplied as doubles, since the product may exceed 64 bits, and computed before the return
  // moves `code` away.
  const double work = static_cast<double>(steps) * static_cast<double>(code->States());
  return DecodingInput{std::move(received), std::move(*code), work};
}

namespace {

// Spaces before it, a sign, then decimal digits that fit 64 bits.
std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  i = i == std::string::npos ? text.size() : i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // |INT64_MIN| fits in an unsigned magnitude; stop as soon as it cannot fit.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  // Empty text, spaces alone or a bare sign leave no digit to read and are refused here.
  bool valid = i < text.size();
  for (; valid && i < text.size(); ++i) {
    // The division tests whether magnitude * 10 + digit stays within 2^63 before it is computed.
    // After 922337203685477580 the digit 8 still fits and 9 does not. Any other character, a
    // trailing space included, gives a digit outside 0 to 9 and ends the loop as invalid.
    const int digit = text[i] - '0';
    valid =
        digit >= 0 && digit <= 9 && magnitude <= (kLimit - static_cast<std::uint64_t>(digit)) / 10;
    if (valid) {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
    }
  }
  // 2^63 itself is valid only after a minus sign, as INT64_MIN.
  if (!valid || (!negative && magnitude == kLimit)) {
    return std::nullopt;
  }
  // Negating while still unsigned wraps modulo 2^64, so 2^63 becomes INT64_MIN without signed
  // overflow.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::string NotAnInteger(const std::string& text) {
  return "'" + text + "' ist kein gültiger Integerwert";
}

}  // namespace

Checked<std::int64_t> CheckedInteger(const std::string& name, const std::string& text) {
  if (const std::optional<std::int64_t> value = ParseInteger(text)) {
    return *value;
  }
  return Checked<std::int64_t>::Refused(name + ": " + NotAnInteger(text));
}

Checked<std::int32_t> CheckedInt32(const std::string& text) {
  const std::optional<std::int64_t> value = ParseInteger(text);
  // A number that fits 64 bits but not 32, such as 2147483648, gets the same message as text that
  // is no number.
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return Checked<std::int32_t>::Refused(NotAnInteger(text));
  }
  return static_cast<std::int32_t>(*value);
}

}  // namespace viterbi::web
