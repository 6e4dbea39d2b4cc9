// Runs the built viterbi-cli and compares its standard output, standard error
// and exit status.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using testing::CaseName;
using testing::CliResult;
using testing::CountLines;
using testing::Lines;
using testing::operator<<;
using testing::RunViterbiCli;

// One run of the binary and all it must give back. The same struct serves every table of this file
// that needs exact output, each under its own prefix.
struct CliCase {
  const char* name;
  std::vector<std::string> args;
  // An empty pair of braces gives the child no input, while "" gives it an input that ends at
  // once. The tables use both, because a sequence named "-" must be refused in either case.
  std::optional<std::string> input;  // standard input, none when absent
  int status;
  // Compared byte for byte, line ends included. The decoder prints two lines, the information and
  // then its distance. In decode_too_short the three bits make one trellis step, fewer than the
  // five tail steps of K = 6. The information is therefore an empty line, and the distance is 3,
  // that of 111 from 000.
  std::string out;
  std::string err;
};

class CliOutputTest : public ::testing::TestWithParam<CliCase> {};

// All three checks are EXPECT, so a failing case shows its output, its message and its status
// together; a wrong status alone rarely tells why.
TEST_P(CliOutputTest, PrintsExpectedLinesAndStatus) {
  const CliCase& c = GetParam();
  const CliResult result = RunViterbiCli(c.args, c.input);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
}

// A code with K = 3, small enough to follow by hand. Each step sends three bits, one per row, and
// the first column belongs to the newest bit. For 1011 the steps give 110, 101, 001 and 011, then
// the two zeros of the tail give 010 and 111: together 110101001011010111, the sequence most cases
// use. The truncated frame is the same without its last six bits.
const char kSmallG[] = "111,101,011";
// The table has one entry per state, 2^(K - 1) of them: 32 for the default K = 6, four for kSmallG
// and two for the code with K = 2.
const char kDefaultTable[] =
    "1C C4 A8 70 70 A8 C4 1C 38 E0 8C 54 54 8C E0 38 E3 3B 57 8F 8F 57 3B E3 C7 1F 73 AB AB 73 "
    "1F C7\n";
// The main window's received sequence and its decoding with the default G.
const char kReceived[] =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

// A bit that P leaves out counts half in the distance. 10110 with P = 11,10,01 takes 5 + 5 steps
// and sends 20 of 30 bits, so an undisturbed decoding shows 10 * 0.5 = 5 and one wrong bit makes
// it 6. With 19 bits only nine whole steps remain: 9 * 0.5 = 4.5. The P with a period of four
// sends columns 1 and 5 of six steps, so six bits. In the text code each character gives a group
// of five; bits2text drops an incomplete group at the end.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliOutputTest,
    ::testing::Values(
        // table
        CliCase{"table_small_g", {"table", "-g", kSmallG}, {}, 0, "1C A8 C7 73\n", ""},
        CliCase{"table_memory_one", {"table", "-g", "10,11,01"}, {}, 0, "0C D7\n", ""},
        CliCase{"table_default_g", {"table"}, {}, 0, kDefaultTable, ""},
        CliCase{"table_long_option", {"table", "--generator", kSmallG}, {}, 0, "1C A8 C7 73\n", ""},
        // encode
        CliCase{
            "encode_small_g", {"encode", "-g", kSmallG, "1011"}, {}, 0, "110101001011010111\n", ""},
        CliCase{"encode_default_g_tail_only", {"encode", ""}, {}, 0, "000000000000000\n", ""},
        CliCase{"encode_punctured",
                {"encode", "-p", "11,10,01", "10110"},
                {},
                0,
                "11011001100101011100\n",
                ""},
        CliCase{"encode_punctured_last_period_short",
                {"encode", "-p", "1000,1000,1000", "1"},
                {},
                0,
                "111110\n",
                ""},
        CliCase{
            "encode_puncturing_sends_nothing", {"encode", "-p", "0,0,0", "1011"}, {}, 0, "\n", ""},
        // decode
        CliCase{"decode_code_sequence",
                {"decode", "-g", kSmallG, "110101001011010111"},
                {},
                0,
                "1011\ndistance: 0\n",
                ""},
        CliCase{"decode_one_error",
                {"decode", "-g", kSmallG, "110101001011010011"},
                {},
                0,
                "1011\ndistance: 1\n",
                ""},
        CliCase{"decode_tie_goes_to_even_predecessor",
                {"decode", "-g", kSmallG, "001010111"},
                {},
                0,
                "0\ndistance: 5\n",
                ""},
        CliCase{"decode_main_window_default",
                {"decode", kReceived},
                {},
                0,
                "10010101011100101110011100111011100\ndistance: 18\n",
                ""},
        CliCase{"decode_too_short", {"decode", "111"}, {}, 0, "\ndistance: 3\n", ""},
        CliCase{"decode_punctured_erasures_count_half",
                {"decode", "-p", "11,10,01", "11011001100101011100"},
                {},
                0,
                "10110\ndistance: 5\n",
                ""},
        CliCase{"decode_punctured_one_error",
                {"decode", "-p", "11,10,01", "11011011100101011100"},
                {},
                0,
                "10110\ndistance: 6\n",
                ""},
        CliCase{"decode_punctured_odd_half_units",
                {"decode", "-p", "11,10,01", "1101100110010101110"},
                {},
                0,
                "1011\ndistance: 4.5\n",
                ""},
        CliCase{"decode_received_erasure",
                {"decode", "-g", kSmallG, "-p", "1,1,1", "210101001011010111"},
                {},
                0,
                "1011\ndistance: 0.5\n",
                ""},
        CliCase{"decode_unpunctured_p_doubles_nothing",
                {"decode", "-p", "1,1,1", kReceived},
                {},
                0,
                "10010101011100101110011100111011100\ndistance: 18\n",
                ""},
        // text code
        CliCase{"text2bits_word",
                {"text2bits", "EXAMPLE"},
                {},
                0,
                "00101110000000101101100000110000101\n",
                ""},
        CliCase{"text2bits_space", {"text2bits", "A Z"}, {}, 0, "000011101111010\n", ""},
        CliCase{"text2bits_lower_case_and_digit", {"text2bits", "a0"}, {}, 0, "20001/0000\n", ""},
        CliCase{"text2bits_umlaut_is_one_byte",
                {"text2bits", "\xC3\x84\xC3\xA4"},
                {},
                0,
                "(0100*0100\n",
                ""},
        CliCase{"text2bits_euro_sign", {"text2bits", "\xE2\x82\xAC"}, {}, 0, "$0000\n", ""},
        CliCase{"text2bits_outside_code_page", {"text2bits", "\xE6\x97\xA5"}, {}, 0, "/1111\n", ""},
        CliCase{"text2bits_empty", {"text2bits", ""}, {}, 0, "\n", ""},
        CliCase{"bits2text_letters", {"bits2text", "0010111000"}, {}, 0, "EX\n", ""},
        CliCase{"bits2text_space", {"bits2text", "000011101111010"}, {}, 0, "A Z\n", ""},
        CliCase{"bits2text_trailing_group_ignored", {"bits2text", "001011"}, {}, 0, "E\n", ""},
        CliCase{"bits2text_umlaut_as_utf8", {"bits2text", "(0100"}, {}, 0, "\xC3\x84\n", ""},
        CliCase{"bits2text_euro_sign", {"bits2text", "$0000"}, {}, 0, "\xE2\x82\xAC\n", ""},
        CliCase{"bits2text_undefined_byte", {"bits2text", "$0001"}, {}, 0, "\xC2\x81\n", ""}),
    CaseName);

// How a frame ends, and the stream decoder.
INSTANTIATE_TEST_SUITE_P(
    Terminations, CliOutputTest,
    ::testing::Values(
        CliCase{"encode_tail_by_name",
                {"encode", "--termination", "tail", "-g", kSmallG, "1011"},
                {},
                0,
                "110101001011010111\n",
                ""},
        CliCase{"encode_truncated_no_tail",
                {"encode", "--termination", "truncated", "-g", kSmallG, "1011"},
                {},
                0,
                "110101001011\n",
                ""},
        CliCase{"encode_truncated_empty", {"encode", "--termination", "truncated", ""}, {}, 0,
                "\n", ""},
        CliCase{"encode_tailbiting_starts_in_last_bits_state",
                {"encode", "--termination", "tailbiting", "-g", kSmallG, "1011"},
                {},
                0,
                "100010001011\n",
                ""},
        CliCase{"encode_tailbiting_too_short",
                {"encode", "--termination", "tailbiting", "101"},
                {},
                1,
                "",
                "viterbi-cli: INFO: a tail-biting frame needs at least K - 1 = 5 bits with K = 6; "
                "it has 3\n"},
        CliCase{"decode_tailbiting_one_error",
                {"decode", "--termination", "tailbiting", "-g", kSmallG, "100010011011"},
                {},
                0,
                "1011\ndistance: 1\n",
                ""},
        CliCase{"decode_tailbiting_punctured_json",
                {"decode", "--json", "--termination", "tailbiting", "-g", kSmallG, "-p",
                 "11,10,01", "10001000"},
                {},
                0,
                "{\"information\":\"0000\",\"distance\":4}\n",
                ""},
        CliCase{"decode_tailbiting_too_short",
                {"decode", "--termination", "tailbiting", "111"},
                {},
                1,
                "",
                "viterbi-cli: RECEIVED: a tail-biting frame needs at least K - 1 = 5 bits with "
                "K = 6; it has 1\n"},
        CliCase{"decode_truncated",
                {"decode", "--termination", "truncated", "-g", kSmallG, "110101001011"},
                {},
                0,
                "1011\ndistance: 0\n",
                ""},
        CliCase{"decode_stream_tail",
                {"decode", "--traceback-depth", "2", "-g", kSmallG, "110101001011010011"},
                {},
                0,
                "1011\ndistance: 1\n",
                ""},
        CliCase{"decode_stream_truncated",
                {"decode", "--traceback-depth", "2", "--termination", "truncated", "-g", kSmallG,
                 "110101001011"},
                {},
                0,
                "1011\ndistance: 0\n",
                ""},
        CliCase{"decode_stream_depth_zero",
                {"decode", "--traceback-depth", "0", "111"},
                {},
                1,
                "",
                "viterbi-cli: --traceback-depth: 0 is not a depth from 1 to 29826161 with K = 6\n"},
        CliCase{"decode_stream_depth_beyond_bound",
                {"decode", "--traceback-depth", "29826162", "111"},
                {},
                1,
                "",
                "viterbi-cli: --traceback-depth: 29826162 is not a depth from 1 to 29826161 with "
                "K = 6\n"},
        CliCase{"decode_stream_tailbiting",
                {"decode", "--traceback-depth", "4", "--termination", "tailbiting", "111"},
                {},
                1,
                "",
                "viterbi-cli: --traceback-depth: a stream has no tail-biting end\n"},
        CliCase{"decode_unknown_termination",
                {"decode", "--termination", "tail-biting", "111"},
                {},
                2,
                "",
                "viterbi-cli: --termination: 'tail-biting' is not a termination: tail, truncated, "
                "tailbiting (see 'viterbi-cli decode --help')\n"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Json, CliOutputTest,
    ::testing::Values(CliCase{"table",
                              {"table", "--json", "-g", kSmallG},
                              {},
                              0,
                              R"({"table":["1C","A8","C7","73"]})"
                              "\n",
                              ""},
                      CliCase{"encode",
                              {"encode", "-g", kSmallG, "--json", "1011"},
                              {},
                              0,
                              R"({"code":"110101001011010111"})"
                              "\n",
                              ""},
                      CliCase{"decode",
                              {"decode", "--json", "-g", kSmallG, "001010111"},
                              {},
                              0,
                              R"({"information":"0","distance":5})"
                              "\n",
                              ""},
                      CliCase{"decode_punctured_whole",
                              {"decode", "--json", "-p", "11,10,01", "11011001100101011100"},
                              {},
                              0,
                              R"({"information":"10110","distance":5})"
                              "\n",
                              ""},
                      CliCase{"decode_punctured_half",
                              {"decode", "--json", "-p", "11,10,01", "1101100110010101110"},
                              {},
                              0,
                              R"({"information":"1011","distance":4.5})"
                              "\n",
                              ""},
                      CliCase{"text2bits",
                              {"text2bits", "--json", "A Z"},
                              {},
                              0,
                              R"({"bits":"000011101111010"})"
                              "\n",
                              ""},
                      CliCase{"bits2text",
                              {"bits2text", "--json", "(0100$0000"},
                              {},
                              0,
                              "{\"text\":\"\xC3\x84\xE2\x82\xAC\"}\n",
                              ""},
                      CliCase{"bits2text_control_character_escaped",
                              {"bits2text", "--json", ",0001"},
                              {},
                              0,
                              R"({"text":"\u0001"})"
                              "\n",
                              ""},
                      CliCase{"refused_input_writes_no_document",
                              {"encode", "--json", "12"},
                              {},
                              1,
                              "",
                              "viterbi-cli: INFO: '2' at position 2; only 0 and 1 are allowed\n"}),
    CaseName);

// "-" as the sequence stands for the first line of standard input. Its line end may be LF, CRLF or
// missing, and later lines are ignored. An empty line is a valid, empty sequence: with K = 6 it
// encodes to the tail alone, 5 * 3 = 15 zeros. An input without any line is refused instead, as is
// an absent one. A dash read from the input is text and gets its own code. Messages name the
// source after the argument, so a user knows which text the position refers to.
INSTANTIATE_TEST_SUITE_P(
    StandardInput, CliOutputTest,
    ::testing::Values(
        CliCase{
            "encode_line", {"encode", "-g", kSmallG, "-"}, "1011\n", 0, "110101001011010111\n", ""},
        CliCase{"encode_without_line_end",
                {"encode", "-g", kSmallG, "-"},
                "1011",
                0,
                "110101001011010111\n",
                ""},
        CliCase{"encode_crlf_line_end",
                {"encode", "-g", kSmallG, "-"},
                "1011\r\n",
                0,
                "110101001011010111\n",
                ""},
        CliCase{"encode_first_line_only",
                {"encode", "-g", kSmallG, "-"},
                "1011\n0000\n",
                0,
                "110101001011010111\n",
                ""},
        CliCase{"encode_empty_line", {"encode", "-"}, "\n", 0, "000000000000000\n", ""},
        CliCase{"decode_line",
                {"decode", "-p", "11,10,01", "-"},
                "11011001100101011100\n",
                0,
                "10110\ndistance: 5\n",
                ""},
        CliCase{"text2bits_utf8_line",
                {"text2bits", "-"},
                "\xC3\x84 Z\n",
                0,
                "(010011011"
                "11010\n",
                ""},
        CliCase{"text2bits_dash_itself", {"text2bits", "-"}, "-\n", 0, ".1101\n", ""},
        CliCase{"bits2text_line", {"bits2text", "-"}, "0010111000\n", 0, "EX\n", ""},
        CliCase{"no_line_refused",
                {"encode", "-"},
                "",
                1,
                "",
                "viterbi-cli: INFO (standard input): no line to read\n"},
        CliCase{"no_standard_input_refused",
                {"text2bits", "-"},
                {},
                1,
                "",
                "viterbi-cli: TEXT (standard input): no line to read\n"},
        CliCase{"bad_character_named_with_input",
                {"decode", "-"},
                "0101x\n",
                1,
                "",
                "viterbi-cli: RECEIVED (standard input): 'x' at position 5; only 0 and 1 are "
                "allowed\n"}),
    CaseName);

// Positions count from 1 and in characters, not bytes: the two bytes of an umlaut are shown whole
// and as one position. A control character is shown as its byte value. A 2 marks an erasure and is
// allowed in the received sequence only when -p is given. Refusals of the matrices' shape come in
// German and without an option name. In the last case P has 255 columns and a single 1, so each
// received bit stands for 255 steps: 2000 bits need 510000 steps, above the limit of 65456.
INSTANTIATE_TEST_SUITE_P(
    RefusedInput, CliOutputTest,
    ::testing::Values(
        // characters the command line refuses
        CliCase{"information_letter",
                {"encode", "10x1"},
                {},
                1,
                "",
                "viterbi-cli: INFO: 'x' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"information_two",
                {"encode", "-p", "11,10,01", "1021"},
                {},
                1,
                "",
                "viterbi-cli: INFO: '2' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"information_umlaut",
                {"encode", "10\xC3\xA4"},
                {},
                1,
                "",
                "viterbi-cli: INFO: '\xC3\xA4' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"information_space",
                {"encode", "10 1"},
                {},
                1,
                "",
                "viterbi-cli: INFO: ' ' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"information_control",
                {"encode", "1\t1"},
                {},
                1,
                "",
                "viterbi-cli: INFO: byte 0x09 at position 2; only 0 and 1 are allowed\n"},
        CliCase{"received_erasure_without_puncturing",
                {"decode", "0121"},
                {},
                1,
                "",
                "viterbi-cli: RECEIVED: '2' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"received_three_with_puncturing",
                {"decode", "-p", "1,1,1", "0123"},
                {},
                1,
                "",
                "viterbi-cli: RECEIVED: '3' at position 4; only 0, 1 and 2 are allowed\n"},
        CliCase{"generator_letter",
                {"table", "-g", "111,1a1,011"},
                {},
                1,
                "",
                "viterbi-cli: -g row 2: 'a' at position 2; only 0 and 1 are allowed\n"},
        CliCase{"generator_two",
                {"decode", "-g", "111,101,012", "000"},
                {},
                1,
                "",
                "viterbi-cli: -g row 3: '2' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"generator_two_rows",
                {"encode", "-g", "111,101", "1"},
                {},
                1,
                "",
                "viterbi-cli: -g: expected three rows separated by commas, got 2\n"},
        CliCase{"generator_four_rows",
                {"table", "-g", "11,10,01,11"},
                {},
                1,
                "",
                "viterbi-cli: -g: expected three rows separated by commas, got 4\n"},
        CliCase{"puncturing_letter",
                {"encode", "-p", "1,1,o", "1"},
                {},
                1,
                "",
                "viterbi-cli: -p row 3: 'o' at position 1; only 0 and 1 are allowed\n"},
        // the engine's own refusals
        CliCase{"generator_unequal_rows",
                {"encode", "-g", "111,11,011", "1011"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G auf gleiche Zeilenlängen überprüfen.\n"},
        CliCase{"generator_unequal_rows_table",
                {"table", "-g", "11,111,111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G auf gleiche Zeilenlängen überprüfen.\n"},
        CliCase{"generator_one_column",
                {"decode", "-g", "1,1,1", "111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G mit 2 bis 16 Spalten eingeben.\n"},
        CliCase{"generator_seventeen_columns",
                {"table", "-g", "11111111111111111,11111111111111111,11111111111111111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G mit 2 bis 16 Spalten eingeben.\n"},
        CliCase{"puncturing_empty_first_row",
                {"encode", "-p", ",1,1", "1"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: Zeile 1 darf nicht leer sein, die "
                "Zeilen 2 und 3 nicht kürzer als Zeile 1.\n"},
        CliCase{"puncturing_short_row",
                {"decode", "-p", "11,1,11", "0101"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: Zeile 1 darf nicht leer sein, die "
                "Zeilen 2 und 3 nicht kürzer als Zeile 1.\n"},
        CliCase{"puncturing_without_one",
                {"decode", "-p", "00,00,00", "0101"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.\n"},
        // a heavily punctured sequence whose decoder would need gigabytes
        CliCase{"decoder_memory_bound",
                {"decode", "-g", "1111111111111111,1000000000000001,1100000000000001", "-p",
                 "1" + std::string(254, '0') + "," + std::string(255, '0') + "," +
                     std::string(255, '0'),
                 std::string(2000, '0')},
                {},
                1,
                "",
                "viterbi-cli: RECEIVED: too long to decode with K = 16 (510000 trellis steps; "
                "at most 65456)\n"}),
    CaseName);

// The period is passed as text because one case prints 4294967290, which an int can't hold. The
// umlaut and the line end belong to the exact comparison.
std::string TrialLine(int errors, const char* period, int percent) {
  return "Bei " + std::to_string(errors) + " zufälligen Fehlern je " + period +
         "er Periode: " + std::to_string(percent) + "% wieder richtig dekodiert.\n";
}

// The percentages are those of consecutive numbers of errors, starting at `first`. TrialLines(0,
// "30", {100, 96}) gives a line for 0 errors with 100% and one for 1 error with 96%. An empty list
// gives an empty text.
std::string TrialLines(int first, const char* period, const std::vector<int>& percents) {
  std::string lines;
  for (const int percent : percents) {
    lines += TrialLine(first++, period, percent);
  }
  return lines;
}

// The period printed is six times --x: 5 gives 30 and 100 gives 600, while -1 gives -6, shown as
// unsigned 32 bits, 4294967290. EXAMPLE makes 35 bits and with the tail 40 steps, so 120 bits are
// sent. They hold no whole period of 600, hence 100% even with 200 errors. With --x 1 a period has
// 6 bits and 7 errors are refused. 100000 letters make 500000 bits, plus 15 tail steps for K = 16:
// the 500015 of the message. Zero trials are refused, negative ones print 0%.
INSTANTIATE_TEST_SUITE_P(
    Trial, CliOutputTest,
    ::testing::Values(
        // The generator starts at its seed in every run, so the first run of the
        // window's defaults repeats every time.
        CliCase{"defaults",
                {"trial"},
                {},
                0,
                TrialLines(0, "30", {100, 100, 100, 100, 100, 96, 59, 4, 0, 0, 0, 0, 0, 0}),
                ""},
        CliCase{"defaults_spelled_out",
                {"trial", "-g", "100111,101011,111101", "--word", "EXAMPLE", "--x", "5", "--from",
                 "0", "--to", "13", "--trials", "100"},
                {},
                0,
                TrialLines(0, "30", {100, 100, 100, 100, 100, 96, 59, 4, 0, 0, 0, 0, 0, 0}),
                ""},
        CliCase{"word_from_standard_input",
                {"trial", "--word", "-", "--to", "0"},
                "EXAMPLE\n",
                0,
                TrialLine(0, "30", 100),
                ""},
        CliCase{"punctured",
                {"trial", "-p", "11,10,01", "--to", "1", "--trials", "10"},
                {},
                0,
                TrialLines(0, "30", {100, 100}),
                ""},
        CliCase{"first_above_last_prints_nothing",
                {"trial", "--from", "3", "--to", "2"},
                {},
                0,
                "",
                ""},
        CliCase{"negative_trials_give_zero",
                {"trial", "--to", "1", "--trials", "-5"},
                {},
                0,
                TrialLines(0, "30", {0, 0}),
                ""},
        CliCase{"negative_x_prints_period_unsigned",
                {"trial", "--x", "-1", "--to", "0"},
                {},
                0,
                TrialLine(0, "4294967290", 100),
                ""},
        CliCase{"no_whole_period",
                {"trial", "--x", "100", "--from", "200", "--to", "200", "--trials", "2"},
                {},
                0,
                TrialLine(200, "600", 100),
                ""},
        // the window's first run, as JSON
        CliCase{"json",
                {"trial", "--json", "--from", "0", "--to", "7"},
                {},
                0,
                R"({"results":[{"errors":0,"period":30,"percent":100},)"
                R"({"errors":1,"period":30,"percent":100},{"errors":2,"period":30,"percent":100},)"
                R"({"errors":3,"period":30,"percent":100},{"errors":4,"period":30,"percent":100},)"
                R"({"errors":5,"period":30,"percent":96},{"errors":6,"period":30,"percent":59},)"
                R"({"errors":7,"period":30,"percent":4}]})"
                "\n",
                ""},
        CliCase{"json_empty_range",
                {"trial", "--json", "--from", "1", "--to", "0"},
                {},
                0,
                R"({"results":[]})"
                "\n",
                ""},
        // refused
        CliCase{"word_lower_case",
                {"trial", "--word", "EXAmPLE"},
                {},
                1,
                "",
                "viterbi-cli: --word: 'm' at position 4 has no code of five bits; use A-Z, @, [, "
                "\\, ], ^, _ and space\n"},
        CliCase{"word_umlaut",
                {"trial", "--word", "\xC3\x84"},
                {},
                1,
                "",
                "viterbi-cli: --word: '\xC3\x84' at position 1 has no code of five bits; use A-Z, "
                "@, [, \\, ], ^, _ and space\n"},
        CliCase{"zero_trials",
                {"trial", "--trials", "0"},
                {},
                1,
                "",
                "viterbi-cli: --trials: 0 trials give no percentage\n"},
        CliCase{"zero_period",
                {"trial", "--x", "0"},
                {},
                1,
                "",
                "viterbi-cli: --x: a period of 0 bits holds no errors\n"},
        CliCase{"more_errors_than_bits",
                {"trial", "--x", "1", "--to", "7"},
                {},
                1,
                "",
                "viterbi-cli: Bitte höchstens so viele Fehler wählen, wie eine Periode Bits "
                "hat.\n"},
        CliCase{
            "word_too_long_for_k16",
            {"trial", "-g", "1111111111111111,1000000000000001,1100000000000001", "--word", "-"},
            std::string(100000, 'A') + "\n",
            1,
            "",
            "viterbi-cli: Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind "
            "höchstens 65456 Trellisschritte möglich, sie braucht 500015.\n"},
        // Nothing would be sent, so no trial could succeed: refused, nothing printed.
        CliCase{"puncturing_without_a_one",
                {"trial", "-p", "00,00,00", "--trials", "20"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.\n"},
        CliCase{"generator_unequal_rows",
                {"trial", "-g", "11,111,111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G auf gleiche Zeilenlängen überprüfen.\n"},
        CliCase{"generator_letter",
                {"trial", "-g", "111,101,01l"},
                {},
                1,
                "",
                "viterbi-cli: -g row 3: 'l' at position 3; only 0 and 1 are allowed\n"},
        CliCase{"puncturing_short_row",
                {"trial", "-p", "11,1,11"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: Zeile 1 darf nicht leer sein, die "
                "Zeilen 2 und 3 nicht kürzer als Zeile 1.\n"}),
    CaseName);

// The blocks of the free-distance window: rows of P between bars, d_f and R_P.
const char kUnpuncturedBlock[] =
    "    |1|                                1\n"
    "P = |1|          d = 13           R = ---\n"
    "    |1|           f                P   3\n"
    "\n";
// The rate is the number of columns of P over its number of ones. Of the twelve places in this P
// one is 0, so four information bits go with eleven sent bits: 4/11.
const char kPeriodFourBlock[] =
    "    |1110|                                4\n"
    "P = |1111|          d = 11           R = ----\n"
    "    |1111|           f                P   11\n"
    "\n";

// The threshold is inclusive: 13 lists the unpunctured code with d = 13, while 14 lists nothing.
// The period is an upper limit, so 2 also covers 1. The rate is reduced: two columns with six ones
// show as 1/3. With period 1 there are 2^3 - 1 = 7 matrices, in the order of a binary count in
// which row 1 is the lowest bit. A period of zero or below is an empty search with status 0, but
// one above 10 is refused, as is a G with more than 8 columns.
INSTANTIATE_TEST_SUITE_P(
    Search, CliOutputTest,
    ::testing::Values(
        CliCase{"period_one_unpunctured_only",
                {"search", "--period", "1", "--threshold", "13"},
                {},
                0,
                kUnpuncturedBlock,
                ""},
        CliCase{"periods_one_and_two_at_thirteen",
                {"search", "--period", "2", "--threshold", "13"},
                {},
                0,
                std::string(kUnpuncturedBlock) + "    |11|                                1\n"
                                                 "P = |11|          d = 13           R = ---\n"
                                                 "    |11|           f                P   3\n"
                                                 "\n",
                ""},
        CliCase{"period_zero_lists_nothing", {"search", "--period", "0"}, {}, 0, "", ""},
        CliCase{"negative_period_lists_nothing", {"search", "--period", "-2"}, {}, 0, "", ""},
        CliCase{"json_period_one",
                {"search", "--json", "--period", "1"},
                {},
                0,
                R"({"matrices":[{"rows":["1","0","0"],"d":4,"numerator":1,"denominator":1},)"
                R"({"rows":["0","1","0"],"d":4,"numerator":1,"denominator":1},)"
                R"({"rows":["1","1","0"],"d":8,"numerator":1,"denominator":2},)"
                R"({"rows":["0","0","1"],"d":4,"numerator":1,"denominator":1},)"
                R"({"rows":["1","0","1"],"d":8,"numerator":1,"denominator":2},)"
                R"({"rows":["0","1","1"],"d":8,"numerator":1,"denominator":2},)"
                R"({"rows":["1","1","1"],"d":13,"numerator":1,"denominator":3}]})"
                "\n",
                ""},
        CliCase{"json_nothing_listed",
                {"search", "--json", "--period", "1", "--threshold", "14"},
                {},
                0,
                R"({"matrices":[]})"
                "\n",
                ""},
        // refused
        CliCase{"period_above_ten",
                {"search", "--period", "11"},
                {},
                1,
                "",
                "viterbi-cli: Bitte als maximale Länge höchstens 10 wählen.\n"},
        CliCase{"generator_nine_columns",
                {"search", "-g", "111111111,111111111,111111111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G mit 2 bis 8 Spalten für die Suche eingeben.\n"},
        CliCase{"generator_unequal_rows",
                {"search", "-g", "111,11,111"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G auf gleiche Zeilenlängen überprüfen.\n"},
        CliCase{"generator_letter",
                {"search", "-g", "1x1,101,011"},
                {},
                1,
                "",
                "viterbi-cli: -g row 1: 'x' at position 2; only 0 and 1 are allowed\n"},
        CliCase{"json_refused_writes_no_document",
                {"search", "--json", "--period", "11"},
                {},
                1,
                "",
                "viterbi-cli: Bitte als maximale Länge höchstens 10 wählen.\n"}),
    CaseName);

// The listing of the window's defaults and its thresholds.
struct SearchCountCase {
  const char* name;
  std::vector<std::string> args;
  // The number of matrices listed, not of output lines.
  std::size_t blocks;
};

class SearchCountTest : public ::testing::TestWithParam<SearchCountCase> {};

// Each matrix takes three lines for its rows and an empty one, so 581 matrices make 2324 lines.
// The test counts only; the look of the blocks is checked by the exact cases. ASSERT on the status
// keeps a refused search from being reported as a wrong count.
TEST_P(SearchCountTest, ListsBlocksOfFourLines) {
  const CliResult result = RunViterbiCli(GetParam().args);
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(CountLines(result.out), 4 * GetParam().blocks);
}

// The default search goes up to period 3 with threshold 0, as the spelled-out case confirms. It
// lists every P with at least one 1: 7 with one column, 63 with two and 511 with three, together
// 581. A higher threshold can only shorten the list. At 13 three matrices are left, and two of
// them have periods 1 and 2, as the search cases above show.
INSTANTIATE_TEST_SUITE_P(
    Defaults, SearchCountTest,
    ::testing::Values(SearchCountCase{"threshold_0", {"search"}, 581},
                      SearchCountCase{"threshold_1", {"search", "--threshold", "1"}, 571},
                      SearchCountCase{"threshold_5", {"search", "--threshold", "5"}, 312},
                      SearchCountCase{"threshold_8", {"search", "--threshold", "8"}, 94},
                      SearchCountCase{"threshold_10", {"search", "--threshold", "10"}, 21},
                      SearchCountCase{"threshold_13", {"search", "--threshold", "13"}, 3},
                      SearchCountCase{"spelled_out",
                                      {"search", "-g", "100111,101011,111101", "--period", "3",
                                       "--threshold", "0"},
                                      581}),
    CaseName);

// The K = 7 code (171, 133) with row 3 never sent.
const char kIndustryG[] = "1111001,1011011,1110101";

// Each term is a distance, its number of paths and their information weight. The terms count
// distances from d_free upwards, empty ones included: five terms from 10 end at 14, with zeros at
// 11 and 13. With -p come the values per column, divided by the period: for period 2, 1 path gives
// 0.5 and a weight of 3 gives 1.5. A catastrophic code keeps its d_free but has no terms. For G
// 110,101,111 without row 3 the rows left are 1 + D and 1 + D^2, which share the factor 1 + D.
INSTANTIATE_TEST_SUITE_P(
    Properties, CliOutputTest,
    ::testing::Values(
        CliCase{"spectrum_default_g",
                {"spectrum", "--terms", "2"},
                {},
                0,
                "d_free: 13\ncatastrophic: no\nd a_d c_d\n13 1 1\n14 3 8\n",
                ""},
        CliCase{"spectrum_rate_one_half",
                {"spectrum", "-g", kIndustryG, "-p", "1,1,0", "--terms", "5"},
                {},
                0,
                "d_free: 10\ncatastrophic: no\nperiod: 1\nd a_d c_d a_d/T c_d/T\n"
                "10 11 36 11 36\n11 0 0 0 0\n12 38 211 38 211\n13 0 0 0 0\n"
                "14 193 1404 193 1404\n",
                ""},
        CliCase{"spectrum_rate_two_thirds_per_column",
                {"spectrum", "-g", kIndustryG, "-p", "10,11,00", "--terms", "2", "--json"},
                {},
                0,
                "{\"d_free\":6,\"catastrophic\":false,\"period\":2,\"spectrum\":[{\"d\":6,"
                "\"paths\":1,\"information_weight\":3,\"paths_per_column\":0.5,"
                "\"information_per_column\":1.5},{\"d\":7,\"paths\":16,"
                "\"information_weight\":70,\"paths_per_column\":8.0,"
                "\"information_per_column\":35.0}]}\n",
                ""},
        CliCase{"spectrum_catastrophic",
                {"spectrum", "-g", "110,101,111", "-p", "1,1,0"},
                {},
                0,
                "d_free: 4\ncatastrophic: yes\nperiod: 1\n",
                ""},
        CliCase{"spectrum_catastrophic_json",
                {"spectrum", "-g", "11,11,11", "--json"},
                {},
                0,
                "{\"d_free\":6,\"catastrophic\":true,\"period\":1,\"spectrum\":[]}\n",
                ""},
        CliCase{"spectrum_refused_g",
                {"spectrum", "-g", "1,1,1"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix G mit 2 bis 16 Spalten eingeben.\n"},
        CliCase{"spectrum_refused_p",
                {"spectrum", "-p", "00,00,00"},
                {},
                1,
                "",
                "viterbi-cli: Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.\n"},
        CliCase{"spectrum_refused_terms",
                {"spectrum", "--terms", "51"},
                {},
                1,
                "",
                "viterbi-cli: Bitte zwischen 1 und 50 Terme des Distanzspektrums wählen.\n"},
        CliCase{"spectrum_bad_character",
                {"spectrum", "-g", "10a111,101011,111101"},
                {},
                1,
                "",
                "viterbi-cli: -g row 1: 'a' at position 3; only 0 and 1 are allowed\n"}),
    CaseName);

// The first block is checked at the very start of the output, which fixes the order of the listing
// as well. It is the P that sends row 1 alone, also the first entry of the JSON case with period
// 1.
TEST(SearchTest, FirstBlockOfTheDefaultsAndAPeriodFourBlock) {
  const std::string first =
      "    |1|                                1\n"
      "P = |0|          d = 4            R = ---\n"
      "    |0|           f                P   1\n"
      "\n";
  EXPECT_EQ(RunViterbiCli({"search"}).out.substr(0, first.size()), first);
  // The block with period four is only looked for somewhere in the output, so other matrices that
  // reach the threshold don't matter here.
  EXPECT_NE(
      RunViterbiCli({"search", "--period", "4", "--threshold", "11"}).out.find(kPeriodFourBlock),
      std::string::npos);
}

// Usage errors: status 2 and one line on standard error that points to the help.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // The command whose help the message must point to. It is the bare tool name when no known
  // command was given, otherwise the tool and the command.
  std::string hint;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndOneLine) {
  const CliResult result = RunViterbiCli(GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  // This must be an ASSERT. With an empty message find returns npos, and size() - 1 wraps to the
  // same value, so the check of the line end below would pass on no message at all.
  ASSERT_FALSE(result.err.empty());
  // The first line end is also the last character: exactly one line, and it is complete.
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_EQ(result.err.rfind("viterbi-cli: ", 0), 0u) << result.err;
  // The closing " --help')" follows the hint directly. A message that points to the help of a
  // command therefore doesn't satisfy a case that expects that of the tool, or the other way
  // round.
  EXPECT_NE(result.err.find("(see '" + GetParam().hint + " --help')"), std::string::npos)
      << result.err;
}

// These fail while the command line is parsed, before a value reaches the code behind a command.
// 4294967296 is 2^32 and doesn't fit 32 bits; 3.5 is no whole number. In contrast, --trials 0 and
// --period 11 parse and are refused later with status 1. An option known to one command is an
// error on another: -p exists for encode, but neither for table nor for search.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrorTest,
    ::testing::Values(
        UsageCase{"no_command", {}, "viterbi-cli"},
        UsageCase{"unknown_command", {"transcode", "1"}, "viterbi-cli"},
        UsageCase{"missing_information", {"encode"}, "viterbi-cli encode"},
        UsageCase{"unknown_option", {"decode", "--soft", "111"}, "viterbi-cli decode"},
        UsageCase{"two_sequences", {"encode", "1", "0"}, "viterbi-cli encode"},
        UsageCase{"generator_without_value", {"table", "-g"}, "viterbi-cli table"},
        UsageCase{"puncturing_on_table", {"table", "-p", "1,1,1"}, "viterbi-cli table"},
        UsageCase{
            "json_with_bad_value", {"text2bits", "--json=maybe", "A"}, "viterbi-cli text2bits"},
        UsageCase{"trials_not_a_number", {"trial", "--trials", "many"}, "viterbi-cli trial"},
        UsageCase{
            "trials_beyond_32_bits", {"trial", "--trials", "4294967296"}, "viterbi-cli trial"},
        UsageCase{"trial_takes_no_sequence", {"trial", "1011"}, "viterbi-cli trial"},
        UsageCase{"period_not_a_number", {"search", "--period", "3.5"}, "viterbi-cli search"},
        UsageCase{"search_takes_no_puncturing", {"search", "-p", "1,1,1"}, "viterbi-cli search"}),
    CaseName);

// --help: English, with at least one example per command, and every example in
// the help prints what the help says it prints.
class HelpTest : public ::testing::TestWithParam<const char*> {};

// Splits at white space only and knows no quotes, so the examples in the help must do without
// quoted arguments. Several spaces in a row count as one.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// Every entry of the library, one line each; the first and the last.
TEST(CodesTest, ListsTheLibrary) {
  const CliResult result = RunViterbiCli({"codes"});
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = Lines(result.out);
  // ASSERT guards front() and back() below. An entry added to the library changes this number and
  // perhaps the last line.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines.front(), "K = 3, Rate 1/3 (5, 7, 7): -g 101,111,111, d_free 8");
  // The last entry shows how a punctured code is listed. Its P has three ones in the first row,
  // five in the second and none in the third, so 8 bits are sent for 7 columns, the rate of 7/8 in
  // its name.
  EXPECT_EQ(lines.back(),
            "K = 7, Rate 7/8 punktiert (171, 133): -g 1111001,1011011,1110101 -p "
            "1000101,1111010,0000000, d_free 3");
  const CliResult json = RunViterbiCli({"codes", "--json"});
  ASSERT_EQ(json.status, 0);
  // The comma at the end of the expected text shows that the list goes on after the first entry. A
  // code without puncturing has null for "p", not an empty list.
  EXPECT_EQ(json.out.rfind("{\"codes\":[{\"name\":\"K = 3, Rate 1/3 (5, 7, 7)\",\"g\":[\"101\","
                           "\"111\",\"111\"],\"p\":null,\"d_free\":8},",
                           0),
            0u);
}

TEST_P(HelpTest, ShowsUsageAndExamplesThatHold) {
  const std::string command = GetParam();
  std::vector<std::string> args;
  // The empty name stands for the tool itself. Passing it on would hand the program an empty
  // argument, so the call is then just --help.
  if (!command.empty()) {
    args.push_back(command);
  }
  args.push_back("--help");
  const CliResult help = RunViterbiCli(args);
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_NE(help.out.find("Usage: viterbi-cli" + (command.empty() ? "" : " " + command)),
            std::string::npos)
      << help.out;

  // For the tool itself the prompt ends with a space and matches the examples of all commands. For
  // a command it ends right after the name, so "ber" would match a line with ber-merge as well.
  const std::string prompt = "  $ viterbi-cli " + command;
  const std::vector<std::string> lines = Lines(help.out);
  int examples = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The examples run without a shell, so a line with a pipe can't be played here and is skipped.
    // Skipped lines don't count towards the number of examples.
    if (lines[i].rfind(prompt, 0) != 0 || lines[i].find('|') != std::string::npos) {
      continue;
    }
    std::string expected;
    // The expected output is what follows with an indent of two spaces, up to the first line
    // without it or the next prompt. The indent is removed and the line ends are put back. An
    // example with no such lines must print nothing.
    for (std::size_t j = i + 1;
         j < lines.size() && lines[j].rfind("  ", 0) == 0 && lines[j].rfind("  $", 0) != 0; ++j) {
      expected += lines[j].substr(2) + "\n";
    }
    // The cut is made after the program's name and not after the whole prompt, so the command
    // stays the first argument.
    std::vector<std::string> example =
        Words(lines[i].substr(std::string("  $ viterbi-cli").size()));
    const CliResult run = RunViterbiCli(example);
    // EXPECT lets the loop go on, so one run of the test names every example that no longer holds.
    // Standard error isn't compared here.
    EXPECT_EQ(run.status, 0) << lines[i];
    EXPECT_EQ(run.out, expected) << lines[i];
    ++examples;
  }
  // Without this check a change of the prompt in the help would match no line, and the test would
  // pass without having run an example.
  EXPECT_GE(examples, 1) << help.out;
}

// ber-merge isn't in the list: its example writes and reads files through >, which this test would
// pass on as plain words. HelpExampleHolds in ber_commands_test.cpp follows those redirections.
INSTANTIATE_TEST_SUITE_P(Commands, HelpTest,
                         ::testing::Values("", "table", "encode", "decode", "text2bits",
                                           "bits2text", "trial", "search", "spectrum", "ber"),
                         [](const auto& info) {
                           // GoogleTest needs a name that isn't empty, so the case for the tool
                           // itself, an empty string, is called "tool".
                           return std::string(*info.param ? info.param : "tool");
                         });

}  // namespace
}  // namespace viterbi::cli
