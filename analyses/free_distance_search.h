#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analyses/code_tree.h"
#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/trellis_table.h"

namespace viterbi {

// The free-distance search goes through every non-zero puncturing matrix of
// periods 1 .. N for a generator matrix G and lists each matrix whose free
// distance d reaches a threshold T, with d and the rate of the punctured code.
//
// Usage (what the "Go" handler of the free-distance window does): the caller
// decides each period right before it, reading its fields anew:
//
//   const Checked<SearchOutcome> outcome =
//       SearchPeriods(g1, g2, g3, [&](int i) -> std::optional<PeriodSearch> {
//         const int n = ToInt(maximum_period_text);
//         if (i == 1 && !SearchMaxPeriodRefusal(n).empty()) { Show(...); return std::nullopt; }
//         if (i > n) return std::nullopt;
//         return PeriodSearch{ToInt(threshold_text), sink, progress};
//       });
//   ReportRefusal(outcome);  // G refused: nothing was asked
//
// Refusals are returned, never shown.
//
// SearchFreeDistance does the same in one call for callers without fields.

namespace messages {
inline constexpr const char* kSearchConstraintLength =
    "Bitte Matrix G mit 2 bis 8 Spalten für die Suche eingeben.";
inline constexpr const char* kSearchMaxPeriod = "Bitte als maximale Länge höchstens 10 wählen.";
}  // namespace messages

inline constexpr std::size_t kMinSearchConstraintLength = 2;
inline constexpr std::size_t kMaxSearchConstraintLength = 8;
inline constexpr int kMaxSearchPeriod = 10;

// --- The per-matrix walk and the rate -------------------------------------

// Free distance of the code punctured with rows row1..row3 (period L = length
// of row1 as an 8-bit count), by walking `root`, a code tree built from state 0
// with output 0 and depth m + L + 2. For every path number p = 1 .. 2^(L+2) - 1
// the walk reads L + m + 3 nodes: at step s = 1 .. L + 2 it reads the current
// node and then follows bit L + 2 - s of p (1: child1, 0: child0); at steps
// L + 3 .. L + m + 3 it reads the node and follows child0. Reading at step s
// uses column c = s mod L: bit 2 of the node's output counts when row1[c] is
// "1", bit 1 when row2[c] is "1", bit 0 when row3[c] is "1". The result is the
// smallest path weight, starting from 1000.
//
// The root is read at step 1, so the first transition takes column 2 mod L.
// Outside the intended use (empty row1, rows 2 or 3 shorter than L, a tree too
// shallow for the walk): a missing row character counts as "0", a walk ends at
// the deepest node it reaches, and a row1 that is empty or longer than 60
// characters (as an 8-bit count) yields 1000 without walking.
int PuncturedPathWeight(const CodeTreeNode* root, std::uint8_t m, const BitString& row1,
                        const BitString& row2, const BitString& row3);

// Greatest common divisor: a when a == b or b == 0, else Gcd(b, a % b) with the
// remainder taking the sign of the dividend. Gcd(4, 4) = 4, Gcd(5, 0) = 5,
// Gcd(0, 5) = 5, Gcd(0, 0) = 0, Gcd(3, 6) = 3. A remainder by -1 is taken as 0,
// so Gcd never overflows.
int Gcd(int a, int b);

// --- Puncturing matrices and their blocks ---------------------------------

// Three rows of "0"/"1" characters, the period being the length of row1.
struct PuncturingRows {
  BitString row1, row2, row3;
  friend bool operator==(const PuncturingRows&, const PuncturingRows&) = default;
};

// 2^(3 * period) - 1, the number of matrices of a period (0 for period < 1).
std::uint64_t PuncturingMatrixCount(int period);

// The matrix of period i (1 .. 10) and index j (1 .. 2^(3i) - 1), from the 3i
// low bits of j: row 1 column c is bit i - 1 - c, row 2 column c bit 2i - 1 - c,
// row 3 column c bit 3i - 1 - c. So j written with 3i binary digits reads as
// row 3, row 2, row 1. Period 1: j = 1 .. 7 give (1;0;0), (0;1;0), (1;1;0),
// (0;0;1), (1;0;1), (0;1;1), (1;1;1).
PuncturingRows PuncturingMatrixOfIndex(int period, std::uint32_t index);

// A listed matrix: its rows, free distance and the rate period / ones reduced by
// Gcd(period, ones), ones being the number of "1" entries.
struct ListedMatrix {
  int period = 0;
  std::uint32_t index = 0;
  PuncturingRows rows;
  int d = 0;
  int numerator = 0;
  int denominator = 0;
};

// The listed matrix of period i and index j with free distance d.
ListedMatrix MakeListedMatrix(int period, std::uint32_t index, int d);

// The four lines of a listed matrix's block, each followed by '\n' (the fourth
// is empty), X = period + 5 being the column of the closing bars:
//   "    |" row1 "|" 32 blanks numerator
//   "P = |" row2 "|          d = " d, " " if d <= 9, " " if d <= 99,
//         "          R = ---", "-" if numerator or denominator > 9, "-" if > 99
//   "    |" row3 "|           f                P   " denominator
//   ""
// Example (period 1, (1;0;0), d = 4, rate 1/1):
//   "    |1|                                1\n"
//   "P = |0|          d = 4            R = ---\n"
//   "    |0|           f                P   1\n"
//   "\n"
std::string FormatSearchBlock(const ListedMatrix& matrix);

// Appends FormatSearchBlock(matrix) to `text`, for building a long listing in bulk.
void AppendSearchBlock(std::string& text, const ListedMatrix& matrix);

// --- The search -------------------------------------------------------------

// Why a search refuses G: MakeCode's refusal of G's shape with the search's
// narrower range of K. Rows of unequal length are refused with
// messages::kUnequalRows, a length K outside 2..8 with
// messages::kSearchConstraintLength; empty when G is searched.
std::string SearchGeneratorRefusal(const BitString& row1, const BitString& row2,
                                   const BitString& row3);

// messages::kSearchMaxPeriod for a maximum period above 10; empty otherwise.
// Periods of 0 or below are accepted: they search nothing.
std::string SearchMaxPeriodRefusal(int max_period);

// Called with each listed matrix, in the order the matrices are examined
// (ascending index). Returning false stops the search at once.
using ListedMatrixSink = std::function<bool(const ListedMatrix& matrix)>;

struct SearchProgress {
  int period = 0;
  std::uint64_t examined = 0;  // matrices of this period examined so far
  std::uint64_t matrices = 0;  // matrices of this period, 2^(3 * period) - 1
};
// Called after every batch of matrices (about ten milliseconds of arithmetic
// on one core; longer apart on a busy machine), the last time when the period
// is done. Returning false cancels the search;
// everything listed before stays listed.
using SearchProgressSink = std::function<bool(const SearchProgress& progress)>;

// Share of the matrices of periods 1 .. max_period that are done, 0 .. 1, when
// `progress` is the last report of the current period.
double SearchShareDone(const SearchProgress& progress, int max_period);

struct SearchOutcome {
  std::uint64_t examined = 0;  // matrices whose d was compared with the threshold
  std::uint64_t listed = 0;    // matrices with d >= threshold handed to the sink
  bool stopped = false;        // the sink or the progress callback stopped the search
};

// Examines every matrix of one period (1 .. 10) of the code whose trellis table
// (BuildTrellisTable) and memory m (1 .. 7) are given, in ascending index, and
// hands each one with d >= threshold to `sink` (an empty sink only counts).
// d is exactly PuncturedPathWeight on the code tree of depth m + period + 2.
// A period outside 1 .. 10 examines nothing.
//
// The threshold is one value for the whole period: a caller that converts it
// from text "for every examined matrix" converts it right before calling, which
// is the moment the first matrix of the period is examined, and the text cannot
// change while the call runs.
//
// The arithmetic runs on worker threads (as many as the machine has cores, for
// large periods); the call waits for them, and `sink` and `progress` are only
// called on the calling thread. The result does not depend on the thread count.
SearchOutcome SearchPeriod(const TrellisTable& table, std::uint8_t m, int period, int threshold,
                           const ListedMatrixSink& sink, const SearchProgressSink& progress = {});

// One period of a run as the caller decides it right before the period.
struct PeriodSearch {
  int threshold = 0;
  ListedMatrixSink sink{};  // empty: the matrices reaching the threshold are only counted
  SearchProgressSink progress{};
  // Called with the period's outcome once it is searched, also when stopped.
  std::function<void(const SearchOutcome& outcome)> finished{};
};
// Called before each period i = 1, 2, ...; nothing ends the run before i.
using NextPeriodSearch = std::function<std::optional<PeriodSearch>(int period)>;

// SearchGeneratorRefusal, then SearchPeriod with the table of G for each period
// `next` asks for, until it asks for none or a period is stopped. Returns the
// totals, or G's refusal before anything is asked. An exception from `next`
// passes between two periods, with no search under way.
Checked<SearchOutcome> SearchPeriods(const BitString& row1, const BitString& row2,
                                     const BitString& row3, const NextPeriodSearch& next);

// The whole search in one call: SearchGeneratorRefusal, SearchMaxPeriodRefusal,
// then SearchPeriod for periods 1 .. max_period with the table of G. Returns
// the totals, or the first refusal before anything is searched.
Checked<SearchOutcome> SearchFreeDistance(const BitString& row1, const BitString& row2,
                                          const BitString& row3, int max_period, int threshold,
                                          const ListedMatrixSink& sink,
                                          const SearchProgressSink& progress = {});

}  // namespace viterbi
