/*
 * Writes simulation counts as one-line JSON records, reads such lines back under strict checks,
 * and adds up records from several files. The reader and the merger both go through ForEachRecord,
 * which splits the text into lines and has ReadRecord parse and check each one that is not blank.
 * A refusal travels as a thrown LineError until ForEachRecord turns it into text with the line
 * number, and an empty refusal text means success. Either entry point hands out all its records or
 * none: after a refusal the caller gets only the reason.
 */
#include "analyses/ber_results.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/code.h"
#include "engine/engine_messages.h"

namespace viterbi {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The record object, the "results" array and its objects.
constexpr int kMaxRecordDepth = 3;

// A refused line: the reason without the line number.
struct LineError {
  std::string reason;
  bool not_json = false;  // the line does not parse: a last line is cut off then
};

// Joins the rows as they stand, so it also serves rows of unequal length.
std::string Rows(const MatrixRows& rows) {
  return rows.row1 + "," + rows.row2 + "," + rows.row3;
}

std::string CodeText(const CodeRows& code) {
  return "G " + Rows(code.generator) + ", P " +
         (code.puncturing ? Rows(*code.puncturing) : std::string("none"));
}

// Eb/N0 as the shortest text that reads back the same: "2.5 dB", "3 dB".
std::string DbText(double ebn0_db) {
  // The shortest form that reads back as the same double takes at most 24 characters, and the text
  // of snprintf with 17 digits stays within that too.
  char text[32];
#if defined(__cpp_lib_to_chars)
  const auto end = std::to_chars(text, text + sizeof text, ebn0_db).ptr;
  return std::string(text, end) + " dB";
#else
  // The browser build's C++ library (em++ 3.1.6) writes no floating point
  // with to_chars: the fewest digits that read back the same.
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, ebn0_db);
    // 17 significant digits identify every double, so the loop ends there without a further
    // comparison. For 2.5 one digit gives "2", which reads back differently, and two digits give
    // "2.5".
    if (digits == 17 || std::strtod(text, nullptr) == ebn0_db) {
      return std::string(text) + " dB";
    }
  }
#endif
}

// Whether the brackets of `line`, outside strings, nest deeper than a record.
bool NestedTooDeeply(std::string_view line) {
  // Scans characters without parsing, so a deeply nested line is refused before Json::parse builds
  // anything from it. A record reaches exactly 3: its object, "results", and one entry.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : line) {
    if (in_string) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and brackets after it are still taken as text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxRecordDepth) {
        return true;
      }
    } else if (c == '}' || c == ']') {
      // Surplus closing brackets may take the depth below zero; such a line passes here and fails
      // in the parser.
      --depth;
    }
  }
  return false;
}

// Counting "\r" as blank lets an empty line that ends in CRLF be skipped instead of being refused
// as not JSON.
bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The reference points into `object`, which has to outlive it. Fields that nobody asks for are
// ignored, so the derived "ber", "ci_low", "ci_high" and "theory" of a written record are not
// checked on reading.
const Json& Field(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) {
    throw LineError{std::string("no field \"") + name + "\""};
  }
  return *it;
}

std::uint64_t Count(const Json& object, const char* name) {
  const Json& value = Field(object, name);
  // The parser stores a whole number without a sign as unsigned. Negative numbers, 3.0 and whole
  // numbers past 2^64-1, which become floating point, all fail this test, so the get below loses
  // nothing.
  if (!value.is_number_unsigned()) {
    throw LineError{std::string("\"") + name + "\" is not a whole number from 0 to 2^64-1"};
  }
  return value.get<std::uint64_t>();
}

// Three strings of "0"/"1".
MatrixRows ReadRows(const Json& value, const char* name) {
  // The size is tested before the elements are indexed. Row lengths are not compared here;
  // ReadCode leaves that to MakeCode.
  if (!value.is_array() || value.size() != 3 || !value[0].is_string() || !value[1].is_string() ||
      !value[2].is_string()) {
    throw LineError{std::string("\"") + name + "\" is not three strings"};
  }
  MatrixRows rows{value[0].get<std::string>(), value[1].get<std::string>(),
                  value[2].get<std::string>()};
  if (FirstNonBinaryCharacter(CodeRows{rows})) {
    throw LineError{std::string("\"") + name + "\" holds characters other than 0 and 1"};
  }
  return rows;
}

// The codes MakeCode and the simulation's settings check accept, with the
// reasons in the words of a result file.
CodeRows ReadCode(const Json& record) {
  CodeRows rows;
  rows.generator = ReadRows(Field(record, "generator"), "generator");
  const MatrixRows& g = rows.generator;
  // The generator is tried alone first, so that a refusal of the complete code further down can
  // only be due to the puncturing rows.
  const Checked<Code> generator = MakeCode(g);
  if (!generator && generator.why().reason == RefusalReason::kUnequalRows) {
    throw LineError{"the rows of \"generator\" differ in length"};
  }
  if (!generator) {
    throw LineError{"\"generator\" has " + std::to_string(rows.generator.row1.size()) +
                    " columns, not 2 to 16"};
  }
  const Json& puncturing = Field(record, "puncturing");
  // A null means no puncturing and leaves the optional empty, while a record without the field is
  // refused by Field.
  if (!puncturing.is_null()) {
    rows.puncturing = ReadRows(puncturing, "puncturing");
    const Checked<Code> code = MakeCode(rows);
    if (!code) {
      throw LineError{
          "\"puncturing\" needs a first row that is not empty and rows 2 and 3 at least as long"};
    }
    if (!code->SendsAnyBit()) {
      throw LineError{"\"puncturing\" sends no bit"};
    }
  }
  return rows;
}

// Needs frame_length >= 1, since it divides by it; ReadRecord checks that before it comes to
// "results".
ErrorCount ReadCount(const Json& result, std::uint64_t frame_length) {
  ErrorCount c;
  c.frames = Count(result, "frames");
  c.frame_errors = Count(result, "frame_errors");
  c.bits = Count(result, "bits");
  c.bit_errors = Count(result, "bit_errors");
  c.error_squares = Count(result, "error_squares");
  // Division replaces frames * frame_length, which could wrap for large counts. With L = 1000 and
  // 5 frames, bits must be 5000: the quotient is 5 and the remainder 0; 5001 leaves a remainder
  // and is refused.
  if (c.bits / frame_length != c.frames || c.bits % frame_length != 0) {
    throw LineError{"\"bits\" is not \"frames\" times \"frame_length\""};
  }
  if (c.bit_errors > c.bits) {
    throw LineError{"\"bit_errors\" exceed \"bits\""};
  }
  if (c.frame_errors > c.frames) {
    throw LineError{"\"frame_errors\" exceed \"frames\""};
  }
  if (c.frame_errors > c.bit_errors) {
    throw LineError{"\"frame_errors\" exceed \"bit_errors\""};
  }
  // At most L errors in a frame: bit_errors <= frame_errors * L.
  if (c.bit_errors / frame_length + (c.bit_errors % frame_length != 0) > c.frame_errors) {
    throw LineError{"\"bit_errors\" exceed \"frame_errors\" times \"frame_length\""};
  }
  // A frame with e errors adds e * e to the squares, and e <= e * e <= e * L for whole e up to L.
  // The sum therefore lies between bit_errors and bit_errors * L: frames with 2 and 3 errors give
  // 5 bit errors and 13 squares.
  if (c.error_squares < c.bit_errors) {
    throw LineError{"\"error_squares\" are fewer than \"bit_errors\""};
  }
  if (c.error_squares / frame_length + (c.error_squares % frame_length != 0) > c.bit_errors) {
    throw LineError{"\"error_squares\" exceed \"bit_errors\" times \"frame_length\""};
  }
  return c;
}

BerRecord ReadRecord(std::string_view line) {
  if (NestedTooDeeply(line)) {
    throw LineError{"nested deeper than a result record"};
  }
  // With exceptions off, a syntax error gives a discarded value. This is the one refusal marked
  // not_json, which lets ForEachRecord tell a cut-off last line from a wrong record.
  const Json record = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded()) {
    throw LineError{"not JSON", true};
  }
  if (!record.is_object()) {
    throw LineError{"not a JSON object"};
  }
  BerRecord r;
  r.code = ReadCode(record);

  const Json& frame_length = Field(record, "frame_length");
  if (!frame_length.is_number_unsigned() || frame_length.get<std::uint64_t>() == 0 ||
      frame_length.get<std::uint64_t>() > kMaxBerFrameLength) {
    throw LineError{"\"frame_length\" is not a whole number from 1 to " +
                    std::to_string(kMaxBerFrameLength)};
  }
  r.frame_length = frame_length.get<std::uint64_t>();

  const Json& seeds = Field(record, "seeds");
  if (!seeds.is_array() || seeds.empty()) {
    throw LineError{"\"seeds\" is not a list of at least one seed"};
  }
  for (const Json& seed : seeds) {
    if (!seed.is_number_unsigned()) {
      throw LineError{"a seed is not a whole number from 0 to 2^64-1"};
    }
    r.seeds.push_back(seed.get<std::uint64_t>());
  }
  // Sorting a copy brings equal seeds next to each other and keeps r.seeds in the order listed: 7,
  // 3, 7 becomes 3, 7, 7, and 7 is reported.
  std::vector<std::uint64_t> sorted = r.seeds;
  std::sort(sorted.begin(), sorted.end());
  if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
    throw LineError{"seed " + std::to_string(*twice) + " is listed twice"};
  }

  const Json& ebn0 = Field(record, "ebn0_db");
  if (!ebn0.is_number() || !std::isfinite(ebn0.get<double>()) ||
      ebn0.get<double>() < kMinBerEbN0Db || ebn0.get<double>() > kMaxBerEbN0Db) {
    throw LineError{"\"ebn0_db\" is not a number from -20 to 40"};
  }
  r.ebn0_db = ebn0.get<double>();

  const Json& results = Field(record, "results");
  if (!results.is_array() || results.empty()) {
    throw LineError{"\"results\" is not a list of at least one decision"};
  }
  for (const Json& result : results) {
    if (!result.is_object()) {
      throw LineError{"an entry of \"results\" is not an object"};
    }
    const Json& name = Field(result, "decision");
    // The type is tested first because get_ref throws the library's own exception for a value that
    // is not a string, which would bypass the LineError path.
    const std::optional<Decision> decision =
        name.is_string() ? DecisionFromName(name.get_ref<const std::string&>()) : std::nullopt;
    if (!decision) {
      throw LineError{"\"decision\" is not uncoded, hard, soft3 or soft"};
    }
    // Distinct decisions within a record are what lets SameDecisions compare sets and
    // MergeBerRecords look up one entry per decision.
    for (const auto& [seen, count] : r.counts) {
      if (seen == *decision) {
        throw LineError{std::string("decision ") + DecisionName(*decision) + " is listed twice"};
      }
    }
    r.counts.emplace_back(*decision, ReadCount(result, r.frame_length));
    // The first entry is compared with itself and passes. As bits equal frames times frame_length,
    // equal frames also make the bits of all decisions equal.
    if (r.counts.back().second.frames != r.counts.front().second.frames) {
      throw LineError{"the decisions differ in \"frames\""};
    }
  }
  return r;
}

bool AddWithoutOverflow(std::uint64_t& sum, std::uint64_t value) {
  // Tests the room left before adding, because an unsigned sum would wrap silently. `sum` is
  // unchanged when this returns false.
  if (value > std::numeric_limits<std::uint64_t>::max() - sum) {
    return false;
  }
  sum += value;
  return true;
}

bool AddCount(ErrorCount& sum, const ErrorCount& value) {
  // Adds into a copy, so that an overflow in a later field leaves `sum` without a partial
  // addition.
  ErrorCount result = sum;
  if (!AddWithoutOverflow(result.frames, value.frames) ||
      !AddWithoutOverflow(result.frame_errors, value.frame_errors) ||
      !AddWithoutOverflow(result.bits, value.bits) ||
      !AddWithoutOverflow(result.bit_errors, value.bit_errors) ||
      !AddWithoutOverflow(result.error_squares, value.error_squares)) {
    return false;
  }
  sum = result;
  return true;
}

std::string DecisionList(const BerRecord& record) {
  std::string list;
  for (const auto& [decision, count] : record.counts) {
    list += (list.empty() ? "" : ",") + std::string(DecisionName(decision));
  }
  return list;
}

// Ignores the order of the decisions. Equal sizes and every entry of `a` found in `b` prove equal
// sets only because neither record lists a decision twice.
bool SameDecisions(const BerRecord& a, const BerRecord& b) {
  if (a.counts.size() != b.counts.size()) {
    return false;
  }
  return std::all_of(a.counts.begin(), a.counts.end(), [&](const auto& entry) {
    return std::any_of(b.counts.begin(), b.counts.end(),
                       [&](const auto& other) { return other.first == entry.first; });
  });
}

// Where a record was read: the file's name and the line.
struct Place {
  // Not owned: it points to the name inside the caller's BerResultFile, which must stay alive and
  // in place as long as the Place is used.
  const std::string* file = nullptr;
  std::uint64_t line = 0;

  std::string Text() const { return *file + " line " + std::to_string(line); }
};

// Calls `add(record, line)` for every record of `text`; the refusal names the line.
template <class Add>
std::string ForEachRecord(std::string_view text, Add add) {
  // Counts blank lines too, so the number matches what a text editor shows.
  std::uint64_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line_number;
    const std::size_t end = text.find('\n', start);
    const bool complete = end != std::string_view::npos;
    const std::string_view line =
        text.substr(start, complete ? end - start : std::string_view::npos);
    start = complete ? end + 1 : text.size();
    if (Blank(line)) {
      continue;
    }
    const std::string where = "line " + std::to_string(line_number) + ": ";
    BerRecord record;
    try {
      record = ReadRecord(line);
    } catch (const LineError& error) {
      // Only a line without a final newline can be called truncated. A last line that lacks the
      // newline but parses is read like the others.
      if (!complete && error.not_json) {
        return where + "truncated: the last line ends before its record does (" + error.reason +
               ")";
      }
      return where + error.reason;
    }
    // A LineError from `add` gets the same line prefix; other exceptions pass on to the caller.
    // Records before the refused line have already been handed to `add`, so the caller has to
    // discard them.
    try {
      add(std::move(record), line_number);
    } catch (const LineError& error) {
      return where + error.reason;
    }
  }
  return {};
}

BerRecordsRead Refused(std::string reason) {
  return {{}, std::move(reason)};
}

}  // namespace

// The values follow the order of BerRecord's members. A point from one run has a single seed;
// longer seed lists come from merging.
BerRecord RecordOfPoint(const Code& code, const BerSettings& settings, const BerPoint& point) {
  return {code.Rows(), settings.frame_length, {settings.seed}, point.ebn0_db, point.counts};
}

std::string FormatBerRecord(const BerRecord& record, const TheoryPoint* theory, bool bounds) {
  const auto rows = [](const MatrixRows& m) { return OrderedJson{m.row1, m.row2, m.row3}; };
  // The ordered JSON type keeps fields in the order of insertion, so the assignments below fix the
  // layout of the line.
  OrderedJson line;
  line["generator"] = rows(record.code.generator);
  line["puncturing"] = record.code.puncturing ? rows(*record.code.puncturing) : OrderedJson();
  line["frame_length"] = record.frame_length;
  line["seeds"] = record.seeds;
  line["ebn0_db"] = record.ebn0_db;
  OrderedJson results = OrderedJson::array();
  for (const auto& [decision, c] : record.counts) {
    const Interval interval = ConfidenceInterval95(c);
    results.push_back(OrderedJson{{"decision", DecisionName(decision)},
                                  {"frames", c.frames},
                                  {"frame_errors", c.frame_errors},
                                  {"bits", c.bits},
                                  {"bit_errors", c.bit_errors},
                                  {"error_squares", c.error_squares},
                                  {"ber", BitErrorRate(c)},
                                  {"ci_low", interval.low},
                                  {"ci_high", interval.high}});
  }
  line["results"] = std::move(results);
  if (theory) {
    // Without `bounds` the two bound fields are still written, as null; without `theory` the whole
    // field is left out.
    line["theory"] =
        OrderedJson{{"uncoded", theory->uncoded},
                    {"soft_bound", bounds ? OrderedJson(theory->soft_bound) : nullptr},
                    {"hard_bound", bounds ? OrderedJson(theory->hard_bound) : nullptr}};
  }
  // Invalid UTF-8 in rows made by hand becomes U+FFFD instead of an exception.
  return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

BerRecordsRead ReadBerRecords(std::string_view text) {
  BerRecordsRead read;
  try {
    // LineError does not derive from std::exception, so refusals of lines are settled inside
    // ForEachRecord and do not reach the handler below. Text with no records gives an empty list
    // and no refusal.
    read.refusal = ForEachRecord(
        text, [&](BerRecord record, std::uint64_t) { read.records.push_back(std::move(record)); });
  } catch (const std::exception&) {
    read.refusal = "not enough memory to read the records";
  }
  if (!read.refusal.empty()) {
    read.records.clear();
  }
  return read;
}

BerRecordsRead MergeBerRecords(const std::vector<BerResultFile>& files) {
  struct Merged {
    BerRecord record;
    std::map<std::uint64_t, Place> seeds;  // where each seed was counted
  };
  // Records whose Eb/N0 gives the same integer key fall into one point, which avoids comparing
  // doubles. The map also puts the merged points in ascending key order, whatever the order of the
  // files.
  std::map<std::int64_t, Merged> points;
  std::optional<BerRecord> first;
  Place first_place;
  try {
    for (const BerResultFile& file : files) {
      std::uint64_t records = 0;
      std::string refusal = ForEachRecord(file.text, [&](BerRecord record, std::uint64_t line) {
        ++records;
        const Place place{&file.name, line};
        // The first record of all files sets the code, frame length and decisions that the later
        // ones must share. Its Place is kept so that a refusal can name both sides.
        if (!first) {
          first = record;
          first_place = place;
        } else if (record.code != first->code) {
          throw LineError{"a different code (" + CodeText(record.code) + ") than " +
                          first_place.Text() + " (" + CodeText(first->code) + ")"};
        } else if (record.frame_length != first->frame_length) {
          throw LineError{"a different frame length (" + std::to_string(record.frame_length) +
                          ") than " + first_place.Text() + " (" +
                          std::to_string(first->frame_length) + ")"};
        } else if (!SameDecisions(record, *first)) {
          throw LineError{"other decisions (" + DecisionList(record) + ") than " +
                          first_place.Text() + " (" + DecisionList(*first) + ")"};
        }
        const std::int64_t key = PointKey(record.ebn0_db);
        auto [it, added] = points.try_emplace(key);
        Merged& merged = it->second;
        if (added) {
          // Copying the first record gives each point the same code, length and order of
          // decisions; its own Eb/N0, seeds and counts are then reset before anything is added.
          merged.record = *first;
          merged.record.ebn0_db = record.ebn0_db;
          merged.record.seeds.clear();
          for (auto& [decision, count] : merged.record.counts) {
            count = ErrorCount{};
          }
        }
        for (const std::uint64_t seed : record.seeds) {
          // try_emplace keeps the earlier Place when the seed is present, so the message names
          // where it was first counted. The map belongs to one point: seed 1 may occur at 2 dB and
          // at 3 dB, but not twice at 2 dB, where the same frames would be counted double.
          const auto [seen, fresh] = merged.seeds.try_emplace(seed, place);
          if (!fresh) {
            throw LineError{"seed " + std::to_string(seed) + " at " + DbText(record.ebn0_db) +
                            " is counted already (" + seen->second.Text() + ")"};
          }
        }
        for (auto& [decision, sum] : merged.record.counts) {
          // The search always finds an entry, since SameDecisions has passed or this is the first
          // record itself. The init-capture is needed because C++17 lambdas cannot capture a
          // structured binding directly.
          const auto entry = std::find_if(record.counts.begin(), record.counts.end(),
                                          [d = decision](const auto& e) { return e.first == d; });
          // With a common frame length the conditions of ReadCount carry over to sums, so a merged
          // record meets them as well. Seeds 1 and 2 with 10 and 30 frames at one point give 40
          // frames.
          if (!AddCount(sum, entry->second)) {
            throw LineError{"the counts at " + DbText(record.ebn0_db) + " pass 2^64 when added"};
          }
        }
      });
      if (!refusal.empty()) {
        return Refused(file.name + ": " + refusal);
      }
      // A file with nothing but blank lines is refused here, unlike in ReadBerRecords.
      if (records == 0) {
        return Refused(file.name + ": no result record");
      }
    }
  } catch (const std::exception&) {
    return Refused("not enough memory to merge the records");
  }
  BerRecordsRead merged;
  for (auto& [key, point] : points) {
    // The map yields the seeds in ascending order, so the list does not depend on the order in
    // which the files were given.
    for (const auto& [seed, place] : point.seeds) {
      point.record.seeds.push_back(seed);
    }
    merged.records.push_back(std::move(point.record));
  }
  return merged;
}

}  // namespace viterbi
