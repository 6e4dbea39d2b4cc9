/*
 * Tests the text form of error-count records: writing one as a JSON line, reading such lines back,
 * and merging several files into one list of points. Many cases start from a valid line or record
 * and change one detail, so a refusal can be traced to that change. Reading and merging return the
 * same shape, a refusal text and a list of records, and a refusal is expected to leave the list
 * empty. The merge tests build their files with the formatter that the round trips check.
 * Constants are initialised in order of definition, so kDefaultCode must precede kPoint, and
 * kPoint must precede kOnePoint.
 */
#include "analyses/ber_results.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_messages.h"
#include "support/message_recorder.h"

namespace viterbi {

// Stands in viterbi rather than in the unnamed namespace so that gtest and the comparison of whole
// vectors find it by argument-dependent lookup. Numbers are compared exactly and lists in order,
// so a lost last digit of ebn0_db or two swapped decisions make records unequal.
bool operator==(const BerRecord& a, const BerRecord& b) {
  return a.code == b.code && a.frame_length == b.frame_length && a.seeds == b.seeds &&
         a.ebn0_db == b.ebn0_db && a.counts == b.counts;
}

// Lets gtest show a differing record as its JSON line instead of a dump of bytes.
std::ostream& operator<<(std::ostream& os, const BerRecord& r) {
  return os << FormatBerRecord(r);
}

namespace {

using testing::MessageRecorder;

// A record that passes every check: L = 100, two decisions.
const std::string kLine =
    R"({"generator":["100111","101011","111101"],"puncturing":null,"frame_length":100,)"
    R"("seeds":[1],"ebn0_db":2.5,"results":[)"
    R"({"decision":"hard","frames":10,"frame_errors":3,"bits":1000,"bit_errors":7,"error_squares":21},)"
    R"({"decision":"soft","frames":10,"frame_errors":1,"bits":1000,"bit_errors":2,"error_squares":4}]})";

// Changes the first occurrence only, so a field that both decisions have changes in the hard entry
// of kLine and keeps its value in the soft one. A pattern that is not found is reported as a
// failure, because a case that changed nothing would test the wrong line without anyone noticing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The arguments follow the order of the fields that the braces fill. All five have one type, so
// the compiler cannot notice two that are swapped.
ErrorCount Count(std::uint64_t frames, std::uint64_t frame_errors, std::uint64_t bits,
                 std::uint64_t bit_errors, std::uint64_t error_squares) {
  return {frames, frame_errors, bits, bit_errors, error_squares};
}

const CodeRows kDefaultCode{{"100111", "101011", "111101"}};

// The defaults match kLine, so a test spells out just the point, the seeds and the counts. Nothing
// is checked here: keeping bits equal to frames times frame_length is up to the caller.
BerRecord Record(double ebn0_db, std::vector<std::uint64_t> seeds,
                 std::vector<std::pair<Decision, ErrorCount>> counts,
                 const CodeRows& code = kDefaultCode, std::uint64_t frame_length = 100) {
  return {code, frame_length, std::move(seeds), ebn0_db, std::move(counts)};
}

TEST(BerRecordTest, ReadsTheExampleRecord) {
  const BerRecordsRead read = ReadBerRecords(kLine + "\n");
  ASSERT_EQ(read.refusal, "");
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0], Record(2.5, {1},
                                    {{Decision::kHard, Count(10, 3, 1000, 7, 21)},
                                     {Decision::kSoft, Count(10, 1, 1000, 2, 4)}}));
}

// Format and read back, with counts a run could give drawn at random.
TEST(BerRecordTest, FormatReadsBackTheSameRecord) {
  // The fixed seed makes a failing trial come back on the next run.
  std::mt19937_64 rng(0);
  // Draws from 0 to n with both ends included. An n of 2^64-1 would make n + 1 wrap to zero and
  // divide by it; the largest n passed below is 2^62-1, from the bound on frames at length 1.
  const auto below = [&](std::uint64_t n) { return n == 0 ? 0 : rng() % (n + 1); };
  const std::vector<CodeRows> codes = {
      kDefaultCode, {{"1111001", "1011011", "1110101"}, MatrixRows{"101", "110", "0001"}}};
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint64_t length = 1 + below(kMaxBerFrameLength - 1);
    // Dividing by the length keeps frames * length, the bits of the record, within a quarter of
    // the 64-bit range, so the product below cannot wrap.
    const std::uint64_t frames = below(std::numeric_limits<std::uint64_t>::max() / length / 4);
    // In a frame of one bit a frame error is exactly one bit error, so at length 1 the spread of 0
    // makes frame errors, bit errors and squares all equal.
    const std::uint64_t spread = length > 1 ? 1 : 0;
    // The point runs from -20 to 40, the whole range the reader takes, in steps of 60 / 1000000; a
    // draw of 500000 gives 10. The drawn seed can need all 64 bits, and the list is not sorted, so
    // equality below also shows that the reader keeps the order of the seeds.
    BerRecord record = Record(-20.0 + 60.0 * static_cast<double>(below(1'000'000)) / 1e6,
                              {rng(), 0, 7}, {}, codes[trial % 2], length);
    // This is not the order of kLine, and equality compares lists in order, so the reader has to
    // keep the decisions as they were written.
    for (const Decision d : {Decision::kSoft, Decision::kUncoded, Decision::kHard}) {
      ErrorCount c{frames, below(frames), frames * length, 0, 0};
      // frame_errors <= bit_errors <= frame_errors * L, the same for the squares.
      c.bit_errors = c.frame_errors + below(c.frame_errors * spread);
      // At most half is added on top of the bit errors: 20 of them give squares from 20 to 30.
      // That stays under bit_errors * L for every length from 2 up, and at length 1 the spread
      // adds nothing.
      c.error_squares = c.bit_errors + below(c.bit_errors / 2 * spread);
      record.counts.emplace_back(d, c);
    }
    const TheoryPoint theory{record.ebn0_db, 0.1, 0.01, 0.2, true, false};
    // The three lines are the same record without theory, with it, and with its bounds left out.
    // The reader skips the theory object, so all three must read back as one and the same record.
    const std::string text = FormatBerRecord(record) + "\n" + FormatBerRecord(record, &theory) +
                             "\n" + FormatBerRecord(record, &theory, false) + "\n";
    const BerRecordsRead read = ReadBerRecords(text);
    ASSERT_EQ(read.refusal, "") << text;
    ASSERT_EQ(read.records.size(), 3u);
    for (const BerRecord& back : read.records) {
      EXPECT_EQ(back, record);
    }
  }
}

// Parses the written line as JSON instead of comparing text, so the order of fields is free while
// their values are fixed.
TEST(BerRecordTest, WritesRateIntervalAndTheory) {
  // 0.1 + 0.2 is not the double 0.3 but its neighbour 0.30000000000000004, so a writer that rounds
  // to fewer digits fails the exact comparison below.
  const BerRecord record = Record(0.1 + 0.2, {3}, {{Decision::kSoft3, Count(10, 3, 1000, 7, 21)}});
  const TheoryPoint theory{0.3, 0.0125, 0.00031, 0.0201, true, true};
  const nlohmann::json line = nlohmann::json::parse(FormatBerRecord(record, &theory));
  const nlohmann::json& result = line["results"][0];
  const Interval interval = ConfidenceInterval95(record.counts[0].second);
  EXPECT_EQ(line["ebn0_db"].get<double>(), 0.1 + 0.2);
  EXPECT_EQ(result["decision"], "soft3");
  // The rate is derived from the counts: 7 bit errors in 1000 bits.
  EXPECT_EQ(result["ber"].get<double>(), 0.007);
  // The expected ends come from the same function and the same counts, so what is tested is that
  // they reach the line with full precision, not the interval formula.
  EXPECT_EQ(result["ci_low"].get<double>(), interval.low);
  EXPECT_EQ(result["ci_high"].get<double>(), interval.high);
  EXPECT_EQ(line["theory"], nlohmann::json::parse(
                                R"({"uncoded":0.0125,"soft_bound":0.00031,"hard_bound":0.0201})"));
  // With the last argument false the two bounds are written as null, while the uncoded value
  // stays. The fields themselves remain, so whoever reads the line finds the same keys in both
  // forms.
  const nlohmann::json no_bounds = nlohmann::json::parse(FormatBerRecord(record, &theory, false));
  EXPECT_EQ(no_bounds["theory"],
            nlohmann::json::parse(R"({"uncoded":0.0125,"soft_bound":null,"hard_bound":null})"));
  // With no theory point the field is absent altogether rather than null.
  EXPECT_FALSE(nlohmann::json::parse(FormatBerRecord(record)).contains("theory"));
}

TEST(BerRecordTest, FormatsRowsOfAnyBytes) {
  BerRecord record = Record(1.0, {1}, {{Decision::kHard, Count(1, 0, 100, 0, 0)}});
  // These two bytes are not valid UTF-8, which a JSON writer may reject with an exception. The
  // formatter has to produce parsable JSON all the same: the refusal expected below is about the
  // characters of the row, not about broken JSON.
  record.code.generator.row1 = "\xFF\xC3";
  const BerRecordsRead read = ReadBerRecords(FormatBerRecord(record));
  EXPECT_EQ(read.refusal, "line 1: \"generator\" holds characters other than 0 and 1");
}

// Texts the reader accepts beside the plain record.
struct AcceptedCase {
  // Becomes the ending of the test's name, which gtest limits to letters, digits and underscores
  // and requires to be unique within the table.
  const char* name;
  std::string text;
  std::size_t records;
};

std::ostream& operator<<(std::ostream& os, const AcceptedCase& c) {
  return os << c.name;
}

class AcceptedTextTest : public ::testing::TestWithParam<AcceptedCase> {};

// Checks just the number of records, not their contents. Lines of nothing but white space are
// skipped, and an empty text is no error here: it gives no records and no refusal, whereas a merge
// refuses a file without records.
TEST_P(AcceptedTextTest, ReadsEveryRecord) {
  const BerRecordsRead read = ReadBerRecords(GetParam().text);
  EXPECT_EQ(read.refusal, "");
  EXPECT_EQ(read.records.size(), GetParam().records);
}

// In theory_and_unknown_fields_ignored the brackets inside the note text do not count as nesting,
// and the theory value reaches level 3 (record, object, list), as deep as a plain result entry.
// The punctured case has a third row longer than the first, which is allowed. The points -20 and
// 40e0 are the ends of the range, both included, and the point 3 shows that an integer will do.
INSTANTIATE_TEST_SUITE_P(
    Variants, AcceptedTextTest,
    ::testing::Values(
        AcceptedCase{"empty", "", 0},
        AcceptedCase{"blank_lines", "\n  \n" + kLine + "\n\r\n\n" + kLine + "\n", 2},
        AcceptedCase{"crlf_line_ends", kLine + "\r\n" + kLine + "\r\n", 2},
        AcceptedCase{"last_line_without_line_end", kLine + "\n" + kLine, 2},
        AcceptedCase{"derived_fields_ignored",
                     Replaced(kLine, R"("error_squares":21)",
                              R"("error_squares":21,"ber":"x","ci_low":"low","ci_high":null)") +
                         "\n",
                     1},
        AcceptedCase{
            "theory_and_unknown_fields_ignored",
            Replaced(kLine, R"("seeds")", R"("theory":{"a":[1]},"note":"[[[[","seeds")") + "\n", 1},
        AcceptedCase{"whole_number_point", Replaced(kLine, "2.5", "3") + "\n", 1},
        AcceptedCase{
            "punctured",
            Replaced(kLine, R"("puncturing":null)", R"("puncturing":["10","01","001"])") + "\n", 1},
        AcceptedCase{"point_at_the_bounds",
                     Replaced(kLine, "2.5", "-20") + "\n" + Replaced(kLine, "2.5", "40e0") + "\n",
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines the reader refuses, made from the valid record by one replacement.
struct RefusedCase {
  const char* name;
  std::string from;  // empty: the line is `to` itself
  std::string to;
  std::string reason;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
  return os << c.name;
}

// Where one change breaks several rules, the expected reason fixes which check comes first. 1001
// bit errors exceed both the 1000 bits and 3 * 100 = 300, and the reason names the bits. 11 frame
// errors exceed both the 10 frames and the 7 bit errors, and the reason names the frames. Ten
// nested lists are refused for their depth, ahead of the rule that a line must be an object.
class RefusedLineTest : public ::testing::TestWithParam<RefusedCase> {};

// The bad line comes second, so the reason must name line 2.
TEST_P(RefusedLineTest, NamesTheLineAndTheReason) {
  const RefusedCase& c = GetParam();
  const std::string bad = c.from.empty() ? c.to : Replaced(kLine, c.from, c.to);
  // Stands before the read so that the last check can show the reader reported nothing by way of
  // messages; the returned refusal is the one place the reason appears.
  MessageRecorder messages;
  // A valid line follows the bad one, so half a record here is plain broken JSON and does not get
  // the wording for a truncated last line.
  const BerRecordsRead read = ReadBerRecords(kLine + "\n" + bad + "\n" + kLine + "\n");
  EXPECT_EQ(read.refusal, "line 2: " + c.reason);
  // The valid first line is not handed over either: one bad line costs the whole text.
  EXPECT_TRUE(read.records.empty());
  EXPECT_TRUE(messages.messages().empty());
}

const std::string kHard =
    R"({"decision":"hard","frames":10,"frame_errors":3,"bits":1000,"bit_errors":7,"error_squares":21})";

// In bits_of_overflowing_frames the frames are 2^62 + 10; times 100 that is 25 * 2^64 + 1000,
// which wraps to 1000, the very bits given, so the check must not rely on a wrapping product. In
// puncturing_sends_nothing the only 1 stands in column 3, beyond the two columns of the first row.
// The nested field x reaches level 4, one deeper than a result entry. decisions_differ_in_frames
// changes the bits too (20 * 100 = 2000), so that the entry is valid by itself.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLineTest,
    ::testing::Values(
        // not a record at all
        RefusedCase{"not_json", "", "hello", "not JSON"},
        RefusedCase{"half_a_record", "", kLine.substr(0, 60), "not JSON"},
        RefusedCase{"array", "", "[1,2]", "not a JSON object"},
        RefusedCase{"nested_deeply", "", "[[[[[[[[[[]]]]]]]]]]",
                    "nested deeper than a result record"},
        RefusedCase{"nested_deeply_in_a_record", R"("seeds")", R"("x":[{"y":[1]}],"seeds")",
                    "nested deeper than a result record"},
        RefusedCase{"invalid_utf8", R"("seeds")", "\"\xC3\x28\":1,\"seeds\"", "not JSON"},
        // G and P
        RefusedCase{"no_generator", R"("generator")", R"("g")", R"(no field "generator")"},
        RefusedCase{"generator_two_rows", R"(,"111101"])", "]",
                    R"("generator" is not three strings)"},
        RefusedCase{"generator_numbers", R"("100111","101011","111101")", "100111,101011,111101",
                    R"("generator" is not three strings)"},
        RefusedCase{"generator_character", "100111", "100121",
                    R"("generator" holds characters other than 0 and 1)"},
        RefusedCase{"generator_unequal_rows", "111101", "11110",
                    R"(the rows of "generator" differ in length)"},
        RefusedCase{"generator_one_column", R"("100111","101011","111101")", R"("1","1","1")",
                    R"("generator" has 1 columns, not 2 to 16)"},
        RefusedCase{"generator_seventeen_columns", R"("100111","101011","111101")",
                    R"("10000000000000001","10000000000000001","10000000000000001")",
                    R"("generator" has 17 columns, not 2 to 16)"},
        RefusedCase{"no_puncturing_field", R"("puncturing":null,)", "", R"(no field "puncturing")"},
        RefusedCase{"puncturing_text", "null", R"("11,10,01")",
                    R"("puncturing" is not three strings)"},
        RefusedCase{
            "puncturing_empty_first_row", "null", R"(["","1","1"])",
            R"("puncturing" needs a first row that is not empty and rows 2 and 3 at least as long)"},
        RefusedCase{
            "puncturing_short_row", "null", R"(["11","1","11"])",
            R"("puncturing" needs a first row that is not empty and rows 2 and 3 at least as long)"},
        RefusedCase{"puncturing_sends_nothing", "null", R"(["00","00","001"])",
                    R"("puncturing" sends no bit)"},
        // frame length, seeds, point
        RefusedCase{"frame_length_zero", R"("frame_length":100)", R"("frame_length":0)",
                    R"("frame_length" is not a whole number from 1 to 1000000)"},
        RefusedCase{"frame_length_too_long", R"("frame_length":100)", R"("frame_length":1000001)",
                    R"("frame_length" is not a whole number from 1 to 1000000)"},
        RefusedCase{"frame_length_fraction", R"("frame_length":100)", R"("frame_length":100.0)",
                    R"("frame_length" is not a whole number from 1 to 1000000)"},
        RefusedCase{"no_seed", "[1]", "[]", R"("seeds" is not a list of at least one seed)"},
        RefusedCase{"seed_negative", "[1]", "[-1]",
                    "a seed is not a whole number from 0 to 2^64-1"},
        RefusedCase{"seed_twice", "[1]", "[5,1,5]", "seed 5 is listed twice"},
        RefusedCase{"point_text", "2.5", R"("2.5")", R"("ebn0_db" is not a number from -20 to 40)"},
        RefusedCase{"point_above", "2.5", "40.001", R"("ebn0_db" is not a number from -20 to 40)"},
        RefusedCase{"point_below", "2.5", "-20.5", R"("ebn0_db" is not a number from -20 to 40)"},
        RefusedCase{"point_infinite", "2.5", "1e999", "not JSON"},
        // decisions
        RefusedCase{"no_results", R"("results":[)", R"("results":[],"x":[)",
                    R"("results" is not a list of at least one decision)"},
        RefusedCase{"result_not_object", R"("results":[)", R"("results":[1,)",
                    R"(an entry of "results" is not an object)"},
        RefusedCase{"decision_unknown", R"("soft")", R"("medium")",
                    R"("decision" is not uncoded, hard, soft3 or soft)"},
        RefusedCase{"decision_upper_case", R"("soft")", R"("SOFT")",
                    R"("decision" is not uncoded, hard, soft3 or soft)"},
        RefusedCase{"decision_twice", R"("soft")", R"("hard")", "decision hard is listed twice"},
        // counts
        RefusedCase{"no_frames", R"("frames":10,)", "", R"(no field "frames")"},
        RefusedCase{"count_negative", R"("bit_errors":7)", R"("bit_errors":-7)",
                    R"("bit_errors" is not a whole number from 0 to 2^64-1)"},
        RefusedCase{"count_fraction", R"("bit_errors":7)", R"("bit_errors":7.5)",
                    R"("bit_errors" is not a whole number from 0 to 2^64-1)"},
        RefusedCase{"count_beyond_64_bits", R"("bit_errors":7)",
                    R"("bit_errors":18446744073709551616)",
                    R"("bit_errors" is not a whole number from 0 to 2^64-1)"},
        RefusedCase{"bits_not_frames_times_length", R"("bits":1000)", R"("bits":999)",
                    R"("bits" is not "frames" times "frame_length")"},
        RefusedCase{"bits_of_overflowing_frames", R"("frames":10,"frame_errors":3,"bits":1000)",
                    R"("frames":4611686018427387914,"frame_errors":3,"bits":1000)",
                    R"("bits" is not "frames" times "frame_length")"},
        RefusedCase{"bit_errors_above_bits", R"("bit_errors":7)", R"("bit_errors":1001)",
                    R"("bit_errors" exceed "bits")"},
        RefusedCase{"frame_errors_above_frames", R"("frame_errors":3)", R"("frame_errors":11)",
                    R"("frame_errors" exceed "frames")"},
        RefusedCase{"frame_errors_above_bit_errors", R"("frame_errors":3)", R"("frame_errors":8)",
                    R"("frame_errors" exceed "bit_errors")"},
        RefusedCase{"bit_errors_in_no_frame", R"("frame_errors":3)", R"("frame_errors":0)",
                    R"("bit_errors" exceed "frame_errors" times "frame_length")"},
        RefusedCase{"squares_below_errors", R"("error_squares":21)", R"("error_squares":6)",
                    R"("error_squares" are fewer than "bit_errors")"},
        RefusedCase{"squares_above_errors_times_length", R"("error_squares":21)",
                    R"("error_squares":701)",
                    R"("error_squares" exceed "bit_errors" times "frame_length")"},
        RefusedCase{"decisions_differ_in_frames", R"("frames":10,"frame_errors":1,"bits":1000)",
                    R"("frames":20,"frame_errors":1,"bits":2000)",
                    R"(the decisions differ in "frames")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Broken JSON in a last line without a line end is reported as truncation; the same text with a
// line end is just not JSON. A missing line end alone is no fault, as last_line_without_line_end
// shows.
TEST(BerRecordTest, RefusesATruncatedLastLine) {
  // The three characters dropped close the last entry, the results list and the record.
  const std::string cut = kLine.substr(0, kLine.size() - 3);
  EXPECT_EQ(ReadBerRecords(kLine + "\n" + cut).refusal,
            "line 2: truncated: the last line ends before its record does (not JSON)");
  // Cut at a line end, the last whole record stands.
  EXPECT_EQ(ReadBerRecords(kLine + "\n" + cut + "\n").refusal, "line 2: not JSON");
}

// Bytes of a valid file changed, cut and inserted at random: the reader either
// refuses naming a line or gives records that format and read back the same.
TEST(BerRecordTest, SurvivesDamagedFiles) {
  std::mt19937 rng(1);
  const std::string file = kLine + "\n" + Replaced(kLine, "2.5", "3.5") + "\n";
  // Holds JSON punctuation, digits, letters of the literals, a line end and two bytes that are not
  // valid UTF-8 by themselves. Such edits can leave the JSON well formed, so that the checks
  // behind the parser get exercised as well.
  const std::string alphabet = "{}[]\",:0123456789.-e \n\\u\xC3\xFFnulltruehard";
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text = file;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The range includes the end of the text, so insertion can append. It also keeps the divisor
      // at 1 or more once an earlier edit has cut the text down to nothing.
      const std::size_t at = rng() % (text.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 4) {
        case 0:
          text.insert(at, 1, c);
          break;
        case 1:
          // A position at the end holds no character to overwrite, so this edit is then dropped.
          if (at < text.size())
            text[at] = c;
          break;
        case 2:
          // Takes out 1 to 8 bytes. erase stops at the end of the text by itself and accepts a
          // start equal to the size, where it removes nothing.
          text.erase(at, 1 + rng() % 8);
          break;
        default:
          // Cuts the text at the position, often in the middle of a line, as an interrupted write
          // would.
          text.resize(at);
          break;
      }
    }
    const BerRecordsRead read = ReadBerRecords(text);
    if (!read.refusal.empty()) {
      EXPECT_TRUE(read.records.empty());
      // rfind with start 0 can match at the very beginning only, so this asks whether the refusal
      // starts with a line number.
      EXPECT_EQ(read.refusal.rfind("line ", 0), 0u) << read.refusal;
      continue;
    }
    // Damage may turn a record into another valid one, so the contents cannot be compared with the
    // original. What must hold is that every accepted record survives being written and read
    // again.
    for (const BerRecord& record : read.records) {
      const BerRecordsRead again = ReadBerRecords(FormatBerRecord(record));
      ASSERT_EQ(again.refusal, "") << text;
      ASSERT_EQ(again.records.size(), 1u);
      EXPECT_EQ(again.records[0], record);
    }
  }
  // Random bytes of any value.
  for (int trial = 0; trial < 300; ++trial) {
    // Lengths run from 0 to 199, so the empty text is among them.
    std::string text(rng() % 200, '\0');
    for (char& c : text) {
      // The cast keeps the low byte of the draw, so zero bytes and line ends occur too.
      c = static_cast<char>(rng());
    }
    const BerRecordsRead read = ReadBerRecords(text);
    // Asks for less than the loop above: a refusal and records must not come together.
    EXPECT_TRUE(read.refusal.empty() || read.records.empty());
  }
}

// Merging.

std::string Lines(const std::vector<BerRecord>& records) {
  std::string text;
  for (const BerRecord& record : records) {
    text += FormatBerRecord(record) + "\n";
  }
  return text;
}

// The point 1.0004 of the second file counts as the first file's 1.0, and the merged record keeps
// 1.0. Its hard counts add field by field: 10 + 20 frames, 3 + 4 frame errors, 7 + 9 bit errors,
// 21 + 25 squares. Points come out in rising order, seeds sorted, and hard before soft even for
// the point 2.0, which only the second file has, with soft first.
TEST(BerMergeTest, AddsTheCountsOfEachPointAndJoinsTheSeeds) {
  const std::string a = Lines({
      Record(1.0, {1},
             {{Decision::kHard, Count(10, 3, 1000, 7, 21)},
              {Decision::kSoft, Count(10, 1, 1000, 2, 4)}}),
      Record(0.0, {1},
             {{Decision::kHard, Count(10, 9, 1000, 70, 600)},
              {Decision::kSoft, Count(10, 5, 1000, 20, 100)}}),
  });
  // Other order of points and decisions; one point only here; seeds in any order.
  const std::string b = Lines({
      Record(2.0, {9, 2},
             {{Decision::kSoft, Count(30, 0, 3000, 0, 0)},
              {Decision::kHard, Count(30, 1, 3000, 1, 1)}}),
      Record(1.0004, {9, 2},
             {{Decision::kSoft, Count(20, 2, 2000, 3, 5)},
              {Decision::kHard, Count(20, 4, 2000, 9, 25)}}),
  });
  const BerRecordsRead merged = MergeBerRecords({{"a.jsonl", a}, {"b.jsonl", b}});
  ASSERT_EQ(merged.refusal, "");
  EXPECT_EQ(merged.records, (std::vector<BerRecord>{
                                Record(0.0, {1},
                                       {{Decision::kHard, Count(10, 9, 1000, 70, 600)},
                                        {Decision::kSoft, Count(10, 5, 1000, 20, 100)}}),
                                Record(1.0, {1, 2, 9},
                                       {{Decision::kHard, Count(30, 7, 3000, 16, 46)},
                                        {Decision::kSoft, Count(30, 3, 3000, 5, 9)}}),
                                Record(2.0, {2, 9},
                                       {{Decision::kHard, Count(30, 1, 3000, 1, 1)},
                                        {Decision::kSoft, Count(30, 0, 3000, 0, 0)}}),
                            }));
  // A merge merges again: with a third seed.
  const std::string c = Lines({Record(
      2.0, {3},
      {{Decision::kHard, Count(10, 1, 1000, 2, 4)}, {Decision::kSoft, Count(10, 0, 1000, 0, 0)}})});
  // The merged records go through the formatter and in again as a file. Only the point 2.0 gains
  // counts, 30 + 10 = 40 frames and 1 + 4 = 5 hard squares, and the new seed 3 is sorted in
  // between 2 and 9; the other two points remain, so there are still three records.
  const BerRecordsRead again =
      MergeBerRecords({{"ab.jsonl", Lines(merged.records)}, {"c.jsonl", c}});
  ASSERT_EQ(again.refusal, "");
  ASSERT_EQ(again.records.size(), 3u);
  EXPECT_EQ(again.records[2], Record(2.0, {2, 3, 9},
                                     {{Decision::kHard, Count(40, 2, 4000, 3, 5)},
                                      {Decision::kSoft, Count(40, 0, 4000, 0, 0)}}));
}

// The base of the refusal cases: one decision, one seed, and counts that agree with the default
// length of 100.
const BerRecord kPoint = Record(1.0, {1}, {{Decision::kHard, Count(10, 3, 1000, 7, 21)}});

// Takes the record by value, so kPoint itself is never changed. The plain function pointer accepts
// the lambdas below because they capture nothing.
BerRecord With(BerRecord record, void (*change)(BerRecord&)) {
  change(record);
  return record;
}

struct MergeRefusalCase {
  const char* name;
  std::vector<std::string> texts;  // files f1, f2, ...
  std::string reason;
};

std::ostream& operator<<(std::ostream& os, const MergeRefusalCase& c) {
  return os << c.name;
}

class MergeRefusalTest : public ::testing::TestWithParam<MergeRefusalCase> {};

// The merge is all or nothing: even when the first file is valid by itself, a refusal gives back
// no records.
TEST_P(MergeRefusalTest, NamesTheFileAndTheReasonAndGivesNothing) {
  std::vector<BerResultFile> files;
  std::vector<std::string> names;
  names.reserve(GetParam().texts.size());
  // All names are made before the second loop uses them, so the vector no longer grows, and moves
  // no string, once a file entry has been built from one. Counting from 1 gives the f1 and f2 that
  // the expected reasons mention.
  for (std::size_t i = 0; i < GetParam().texts.size(); ++i) {
    names.push_back("f" + std::to_string(i + 1));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    files.push_back({names[i], GetParam().texts[i]});
  }
  const BerRecordsRead merged = MergeBerRecords(files);
  EXPECT_EQ(merged.refusal, GetParam().reason);
  EXPECT_TRUE(merged.records.empty());
}

const std::string kOnePoint = Lines({kPoint});
// 2^63 fits in 64 bits, but two of them make 2^64, one more than the largest value, and would wrap
// to 0.
const std::uint64_t kHalf = std::uint64_t{1} << 63;

INSTANTIATE_TEST_SUITE_P(
    Files, MergeRefusalTest,
    ::testing::Values(
        MergeRefusalCase{"malformed_line", {kOnePoint, "\n{\n"}, "f2: line 2: not JSON"},
        MergeRefusalCase{
            "truncated",
            {kOnePoint, kOnePoint.substr(0, 50)},
            "f2: line 1: truncated: the last line ends before its record does (not JSON)"},
        MergeRefusalCase{"empty_file", {kOnePoint, "\n"}, "f2: no result record"},
        MergeRefusalCase{
            "other_generator",
            {kOnePoint, Lines({With(kPoint,
                                    [](BerRecord& r) {
                                      r.code.generator.row1 = "111111";
                                      // A seed of its own rules out a clash of seeds, which leaves
                                      // the code as the only thing to refuse.
                                      r.seeds = {2};
                                    })})},
            "f2: line 1: a different code (G 111111,101011,111101, P none) than f1 line 1 "
            "(G 100111,101011,111101, P none)"},
        MergeRefusalCase{
            "punctured",
            {kOnePoint, Lines({With(kPoint,
                                    [](BerRecord& r) {
                                      r.code.puncturing = MatrixRows{"11", "10", "01"};
                                      r.seeds = {2};
                                    })})},
            "f2: line 1: a different code (G 100111,101011,111101, P 11,10,01) than f1 line 1 "
            "(G 100111,101011,111101, P none)"},
        MergeRefusalCase{"other_frame_length",
                         {kOnePoint + Lines({With(kPoint,
                                                  [](BerRecord& r) {
                                                    r.frame_length = 50;
                                                    // 20 frames of 50 bits still make 1000 bits, so the
                                                    // record passes the reader and fails only against
                                                    // the first one.
                                                    r.counts[0].second = Count(20, 3, 1000, 7, 21);
                                                    // Another point keeps the repeated seed 1 from being
                                                    // a clash as well.
                                                    r.ebn0_db = 2;
                                                  })})},
                         "f1: line 2: a different frame length (50) than f1 line 1 (100)"},
        MergeRefusalCase{"other_decisions",
                         {kOnePoint, Lines({With(kPoint,
                                                 [](BerRecord& r) {
                                                   // The added decision has the same 10 frames as the
                                                   // hard one, as the reader demands within one record.
                                                   r.counts.emplace_back(Decision::kSoft,
                                                                         Count(10, 0, 1000, 0, 0));
                                                   r.ebn0_db = 3;
                                                 })})},
                         "f2: line 1: other decisions (hard,soft) than f1 line 1 (hard)"},
        MergeRefusalCase{"other_decision",
                         {kOnePoint, Lines({With(kPoint,
                                                 [](BerRecord& r) {
                                                   r.counts[0].first = Decision::kSoft3;
                                                   r.seeds = {2};
                                                 })})},
                         "f2: line 1: other decisions (soft3) than f1 line 1 (hard)"},
        MergeRefusalCase{"seed_twice_in_one_file",
                         {kOnePoint + Lines({With(kPoint,
                                                  [](BerRecord& r) {
                                                    // Seed 4 is new and only the second one repeats, so
                                                    // the check has to go through the whole list.
                                                    r.seeds = {4, 1};
                                                  })})},
                         "f1: line 2: seed 1 at 1 dB is counted already (f1 line 1)"},
        MergeRefusalCase{"seed_twice_across_files",
                         {Lines({With(kPoint, [](BerRecord& r) { r.ebn0_db = 0; })}) + kOnePoint,
                          Lines({With(kPoint, [](BerRecord& r) { r.ebn0_db = 1.0002; })})},
                         "f2: line 1: seed 1 at 1.0002 dB is counted already (f1 line 2)"},
        MergeRefusalCase{"counts_pass_64_bits",
                         {Lines({With(kPoint,
                                      [](BerRecord& r) {
                                        // With frames of one bit the bits equal the frames, so
                                        // 2^63 frames still have a bit count that fits.
                                        r.frame_length = 1;
                                        r.counts[0].second = Count(kHalf, 0, kHalf, 0, 0);
                                      })}),
                          Lines({With(kPoint,
                                      [](BerRecord& r) {
                                        r.frame_length = 1;
                                        // The seeds must differ, or the merge could refuse the
                                        // repeated seed and the sum would not be tested.
                                        r.seeds = {2};
                                        r.counts[0].second = Count(kHalf, 0, kHalf, 0, 0);
                                      })})},
                         "f2: line 1: the counts at 1 dB pass 2^64 when added"}),
    [](const auto& info) { return std::string(info.param.name); });

// A seed counts as used per point, not per file or merge: seed 1 at 1 and at 1.5 gives two
// separate records. The points are half a decibel apart, so they are not taken as one, unlike 1
// and 1.0004 above.
TEST(BerMergeTest, SameSeedAtOtherPointsIsFine) {
  const BerRecordsRead merged = MergeBerRecords(
      {{"a", kOnePoint}, {"b", Lines({With(kPoint, [](BerRecord& r) { r.ebn0_db = 1.5; })})}});
  EXPECT_EQ(merged.refusal, "");
  EXPECT_EQ(merged.records.size(), 2u);
}

}  // namespace
}  // namespace viterbi
