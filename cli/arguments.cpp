/*
 * Turns the raw text of command-line arguments into checked values and reports what it cannot use
 * as RefusedInput, with a message that names the argument. ParseCode reads the -g and -p matrices,
 * and AcceptCode then applies the engine's own rules to them. A sequence goes through
 * ResolveArgument first, which may replace it by a line of standard input and extend its name, and
 * then through CheckCharacters and CheckDecoding under that name.
 */
#include "cli/arguments.h"

#include <cstdio>
#include <istream>
#include <vector>

#include "engine/decoder_limits.h"

namespace viterbi::cli {

namespace {

// The character at `pos` for a message: printable ones quoted (a whole UTF-8
// sequence), others as their byte value.
std::string DescribeCharacter(std::string_view text, std::size_t pos) {
  // Unsigned, so that bytes from 0x80 up do not compare as negative where char is signed.
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte >= 0x20 && byte < 0x7F) {
    return "'" + std::string(1, static_cast<char>(byte)) + "'";
  }
  // A lead byte takes up to three continuation bytes with it: C3 A9 is quoted whole, while a C3
  // with no continuation byte after it falls through to the hexadecimal form.
  if (byte >= 0xC0) {
    std::size_t end = pos + 1;
    while (end < text.size() && end - pos < 4 &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
      ++end;
    }
    if (end - pos > 1) {
      return "'" + std::string(text.substr(pos, end - pos)) + "'";
    }
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return "byte " + std::string(hex);
}

// "01" becomes "0 and 1", "012" becomes "0, 1 and 2".
std::string AllowedList(std::string_view allowed) {
  std::string list;
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) {
      list += i + 1 == allowed.size() ? " and " : ", ";
    }
    list += allowed[i];
  }
  return list;
}

}  // namespace

void CheckCharacters(std::string_view argument, std::string_view sequence,
                     std::string_view allowed) {
  const std::size_t pos = sequence.find_first_not_of(allowed);
  if (pos == std::string_view::npos) {
    return;
  }
  throw RefusedInput(std::string(argument) + ": " + DescribeCharacter(sequence, pos) +
                     " at position " + std::to_string(pos + 1) + "; only " + AllowedList(allowed) +
                     " are allowed");
}

MatrixRows ParseMatrixRows(std::string_view option, const std::string& text) {
  // Starting with one row gives one row more than there are commas, so empty text counts as one
  // row and a trailing comma adds an empty one.
  std::vector<std::string> rows(1);
  for (const char c : text) {
    if (c == ',') {
      rows.emplace_back();
    } else {
      rows.back().push_back(c);
    }
  }
  if (rows.size() != 3) {
    throw RefusedInput(std::string(option) + ": expected three rows separated by commas, got " +
                       std::to_string(rows.size()));
  }
  const MatrixRows matrix{rows[0], rows[1], rows[2]};
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(CodeRows{matrix})) {
    const BitString& row = *(&matrix.row1 + (c->row - 1));
    throw RefusedInput(std::string(option) + " row " + std::to_string(c->row) + ": " +
                       DescribeCharacter(row, c->position - 1) + " at position " +
                       std::to_string(c->position) + "; only 0 and 1 are allowed");
  }
  return matrix;
}

CodeRows ParseCode(const std::string& generator, const std::optional<std::string>& puncturing) {
  CodeRows code{ParseMatrixRows("-g", generator)};
  if (puncturing) {
    code.puncturing = ParseMatrixRows("-p", *puncturing);
  }
  return code;
}

Code AcceptCode(const CodeRows& rows) {
  return Accept(MakeCode(rows));
}

void CheckDecoding(std::string_view argument, std::uint64_t received_length, const Code& code) {
  const std::optional<Refusal> refusal = code.CheckDecoding(received_length);
  if (!refusal) {
    return;
  }
  if (refusal->reason != RefusalReason::kDecoderTooLong) {
    throw RefusedInput(RefusalMessage(*refusal));
  }
  const std::size_t k = refusal->constraint_length;
  throw RefusedInput(std::string(argument) + ": too long to decode with K = " + std::to_string(k) +
                     " (" + std::to_string(refusal->steps) + " trellis steps; at most " +
                     std::to_string(MaxDecoderSteps(k)) + ")");
}

std::string ResolveArgument(const std::string& value, std::string& name, Session& session) {
  if (value != "-") {
    return value;
  }
  // Renamed before the read, so that the refusal below and the caller's later messages mention
  // standard input too.
  name += " (standard input)";
  std::string line;
  // Fails when not even a line end can be extracted; an empty line counts as read and yields an
  // empty value.
  if (!std::getline(session.in, line)) {
    throw RefusedInput(name + ": no line to read");
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

}  // namespace viterbi::cli
