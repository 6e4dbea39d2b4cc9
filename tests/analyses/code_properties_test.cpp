/*
 * Checks the distance spectrum, free distance, catastrophic test and rate of convolutional codes.
 * Codes are written as rows of bits or octal digits, and three local wrappers turn them into a
 * Code, call the library and report a refusal as a message, which a MessageRecorder collects where
 * a test cares about it. Results are held against fixed values, a separately computed reference
 * spectrum and a polynomial gcd. The remaining tests cover the limits: refused input, counts
 * beyond 64 bits, the largest graph, cancelling and progress.
 */
#include "analyses/code_properties.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analyses/known_codes.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/spectrum_reference.h"

namespace viterbi {
namespace {

using testing::MessageRecorder;

// The properties of rows as the windows ask for them: the code made first,
// every refusal reported once as the windows report it.
SpectrumResult DistanceSpectrum(const CodeRows& rows, int terms,
                                const PropertiesProgress& progress = {},
                                SpectrumOverflow overflow = SpectrumOverflow::kRefuse) {
  const Checked<Code> code = MakeCode(rows);
  if (!ReportRefusal(code)) {
    // A default-constructed result has to carry the outcome kRefused, because the refusal tests
    // expect it for rows that never become a Code.
    return {};
  }
  // The qualifier matters: it selects the library function declared directly in viterbi, not this
  // wrapper of the same name in the unnamed namespace.
  SpectrumResult result = viterbi::DistanceSpectrum(*code, terms, progress, overflow);
  // A refusal can come with usable data. When counts overflow, d_free and the terms already found
  // are still in the result, so it is returned whole after the message.
  if (!result.refusal.empty()) {
    ReportMessage(result.refusal);
  }
  return result;
}

FreeDistanceResult FreeDistance(const CodeRows& rows, const PropertiesProgress& progress = {}) {
  const Checked<Code> code = MakeCode(rows);
  if (!ReportRefusal(code)) {
    return {};
  }
  FreeDistanceResult result = viterbi::FreeDistance(*code, progress);
  if (!result.refusal.empty()) {
    ReportMessage(result.refusal);
  }
  return result;
}

// Gives nullopt for a refused code, so that a refusal cannot be mistaken for either answer.
std::optional<bool> IsCatastrophic(const CodeRows& rows) {
  const Checked<Code> code = MakeCode(rows);
  if (!ReportRefusal(code)) {
    return std::nullopt;
  }
  // The library call below returns only yes or no, so its refusal is asked for first.
  // PropertiesRefusal means the library function here; the test class of that name further down
  // would hide it if this wrapper were moved below that class.
  if (const std::string refusal = PropertiesRefusal(*code); !refusal.empty()) {
    ReportMessage(refusal);
    return std::nullopt;
  }
  return viterbi::IsCatastrophic(*code);
}

// G from octal rows of constraint length k; P as given, when any.
CodeRows Octal(std::size_t k, const char* a, const char* b, const char* c,
               std::optional<MatrixRows> p = std::nullopt) {
  return {{RowFromOctal(a, k), RowFromOctal(b, k), RowFromOctal(c, k)}, std::move(p)};
}

// The K = 7 code (171, 133) with row 3 never sent, punctured by rows p1, p2.
CodeRows Industry(const char* p1, const char* p2) {
  // The zero row gets the length of p1, so all three rows of P agree in length when p1 and p2 do.
  // For p1 = "101" it is "000".
  return Octal(7, "171", "133", "165",
               MatrixRows{p1, p2, BitString(std::char_traits<char>::length(p1), '0')});
}

// --- Reference values ---

TEST(DistanceSpectrum, DefaultCodeHasOnePathAtThirteen) {
  const SpectrumResult result = DistanceSpectrum({testing::kDefaultG}, 1);
  ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
  EXPECT_EQ(result.d_free, 13u);
  ASSERT_EQ(result.terms.size(), 1u);
  // The fields are the distance, the paths, their information weight, and both counts averaged
  // over the starting columns. With period 1 the averages equal the counts.
  EXPECT_EQ(result.terms[0], (SpectrumTerm{13, 1, 1, 1.0, 1.0}));
}

TEST(DistanceSpectrum, IndustryCodeAtRateOneHalf) {
  const SpectrumResult result = DistanceSpectrum(Industry("1", "1"), 5);
  ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
  EXPECT_EQ(result.d_free, 10u);
  EXPECT_EQ(result.period, 1u);
  // Five terms mean five consecutive distances from d_free on, empty ones included. Odd distances
  // are empty because 171 and 133 have five ones each: an input with w ones gives a sent weight of
  // the same parity as 10w, which is even.
  const std::vector<SpectrumTerm> expected = {{10, 11, 36, 11, 36},
                                              {11, 0, 0, 0, 0},
                                              {12, 38, 211, 38, 211},
                                              {13, 0, 0, 0, 0},
                                              {14, 193, 1404, 193, 1404}};
  EXPECT_EQ(result.terms, expected);
}

struct FreeDistanceCase {
  const char* name;
  CodeRows code;
  std::uint32_t d_free;
  bool catastrophic;
};

// GoogleTest prints a parameter through this operator when it describes a test; without it the raw
// bytes of the struct would appear.
std::ostream& operator<<(std::ostream& os, const FreeDistanceCase& c) {
  return os << c.name;
}

class FreeDistanceTest : public ::testing::TestWithParam<FreeDistanceCase> {};

TEST_P(FreeDistanceTest, MatchesTheTables) {
  const FreeDistanceCase& c = GetParam();
  MessageRecorder recorder;
  const FreeDistanceResult result = FreeDistance(c.code);
  ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
  EXPECT_EQ(result.d_free, c.d_free);
  EXPECT_EQ(result.catastrophic, c.catastrophic);
  EXPECT_EQ(IsCatastrophic(c.code), c.catastrophic);
  EXPECT_TRUE(recorder.messages().empty());
  // The reference finds no lighter path and one of that weight (for a
  // catastrophic code within its step limit).
  const testing::ReferenceSpectrum reference =
      testing::ComputeReferenceSpectrum(c.code, c.d_free, 2000);
  // Both checks are needed: no path below d_free shows that the value is not too large, and a path
  // at d_free shows that it is not too small.
  for (std::uint32_t d = 0; d < c.d_free; ++d) {
    EXPECT_EQ(reference.paths[d], 0u) << "d = " << d;
  }
  EXPECT_GT(reference.paths[c.d_free], 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeDistanceTest,
    ::testing::Values(
        FreeDistanceCase{"rate_2_3", Industry("10", "11"), 6, false},
        FreeDistanceCase{"rate_3_4", Industry("101", "110"), 5, false},
        FreeDistanceCase{"rate_5_6", Industry("10101", "11010"), 4, false},
        FreeDistanceCase{"rate_7_8", Industry("1000101", "1111010"), 3, false},
        // the rows of P swapped: a cycle of weight 0
        FreeDistanceCase{"rate_7_8_swapped", Industry("1111010", "1000101"), 2, true},
        // (6, 5) = (1 + D, 1 + D^2) share the factor 1 + D; the single 1 weighs 4
        FreeDistanceCase{"six_five", Octal(3, "6", "5", "7", MatrixRows{"1", "1", "0"}), 4, true},
        // K = 2: (1 + D, 1, D); the single 1 weighs 2 + 2
        FreeDistanceCase{"k2", {MatrixRows{"11", "10", "01"}}, 4, false},
        // (1 + D) three times: the state 1 keeps itself with weight 0
        FreeDistanceCase{"k2_repeated_factor", {MatrixRows{"11", "11", "11"}}, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every free distance of the library, computed.
TEST(KnownCodes, EveryListedFreeDistanceHolds) {
  // Pins the size of the library. Other tests pick entries by index, 3 for the default code and 11
  // for a code with K = 14, so a new entry must not shift these.
  ASSERT_EQ(KnownCodes().size(), 17u);
  for (const KnownCode& known : KnownCodes()) {
    SCOPED_TRACE(known.name);
    const FreeDistanceResult result = FreeDistance(known.code);
    ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
    EXPECT_EQ(result.d_free, known.d_free);
    EXPECT_FALSE(result.catastrophic);
  }
}

TEST(KnownCodes, OctalRowsAsTheMainWindowTakesThem) {
  // Each digit gives three bits, and the row is then fitted to length k: 47 is 100 111, 13 is 001
  // 011 cut to 1011, and 1 is padded to 001. Only zeros may be cut, so 17 with k = 3 gives an
  // empty row, as do a digit outside 0 to 7 and empty text.
  EXPECT_EQ(RowFromOctal("47", 6), "100111");
  EXPECT_EQ(RowFromOctal("53", 6), "101011");
  EXPECT_EQ(RowFromOctal("75", 6), "111101");
  EXPECT_EQ(RowFromOctal("5", 3), "101");
  EXPECT_EQ(RowFromOctal("13", 4), "1011");
  EXPECT_EQ(RowFromOctal("1", 3), "001");
  EXPECT_EQ(RowFromOctal("17", 3), "");  // needs four digits
  EXPECT_EQ(RowFromOctal("8", 3), "");
  EXPECT_EQ(RowFromOctal("", 3), "");
  EXPECT_EQ(OctalFromRow("100111"), "47");
  // Leading zeros are lost in octal, so going back to a row needs its length as well.
  EXPECT_EQ(OctalFromRow("0011"), "3");
  EXPECT_EQ(OctalFromRow("1011011"), "133");
  EXPECT_EQ(KnownCodes()[3].code, CodeRows{testing::kDefaultG});
}

// --- Against the breadth-first reference ---

struct RandomCase {
  std::size_t k;
  std::size_t period;  // 0: not punctured
};

std::ostream& operator<<(std::ostream& os, const RandomCase& c) {
  return os << "K" << c.k << "_P" << c.period;
}

class SpectrumAgainstReference : public ::testing::TestWithParam<RandomCase> {};

TEST_P(SpectrumAgainstReference, SameCountsForRandomCodes) {
  const RandomCase& c = GetParam();
  // The seed depends only on the case, so a failure comes back with the same codes on the next
  // run.
  std::mt19937 rng(static_cast<unsigned>(c.k * 31 + c.period));
  int compared = 0;
  // Stops after six compared codes, or after 40 attempts if too many of them are catastrophic.
  for (int round = 0; round < 40 && compared < 6; ++round) {
    CodeRows code{MatrixRows{testing::RandomBits(c.k, rng), testing::RandomBits(c.k, rng),
                             testing::RandomBits(c.k, rng)}};
    if (c.period > 0) {
      MatrixRows p{testing::RandomBits(c.period, rng), testing::RandomBits(c.period, rng),
                   testing::RandomBits(c.period, rng)};
      // A puncturing matrix without a single 1 is refused, so one is forced. Without it an unlucky
      // draw would fail the has_value check below.
      p.row1[0] = '1';
      code.puncturing = p;
    }
    const std::optional<bool> catastrophic = IsCatastrophic(code);
    ASSERT_TRUE(catastrophic.has_value());
    // Catastrophic codes yield no terms, so there would be nothing to compare.
    if (*catastrophic) {
      continue;
    }
    const SpectrumResult result = DistanceSpectrum(code, 4);
    ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
    // Four consecutive terms run from d_free to d_free + 3, so the reference has to reach exactly
    // that far; finished confirms that it was not cut off by its step limit.
    const std::uint32_t last = result.d_free + 3;
    const testing::ReferenceSpectrum reference = testing::ComputeReferenceSpectrum(code, last);
    ASSERT_TRUE(reference.finished);
    for (std::uint32_t d = 0; d < result.d_free; ++d) {
      EXPECT_EQ(reference.paths[d], 0u) << "d = " << d;
    }
    ASSERT_EQ(result.terms.size(), 4u);
    for (const SpectrumTerm& term : result.terms) {
      EXPECT_EQ(term.paths, reference.paths[term.d]) << "d = " << term.d;
      EXPECT_EQ(term.information_weight, reference.information_weight[term.d]) << "d = " << term.d;
    }
    EXPECT_EQ(FreeDistance(code).d_free, result.d_free);
    ++compared;
  }
  // Guards against a run in which each code was skipped and nothing was compared.
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, SpectrumAgainstReference,
                         ::testing::Values(RandomCase{2, 0}, RandomCase{3, 0}, RandomCase{5, 0},
                                           RandomCase{3, 2}, RandomCase{4, 3}, RandomCase{5, 4}),
                         [](const auto& info) {
                           return "K" + std::to_string(info.param.k) + "_P" +
                                  std::to_string(info.param.period);
                         });

// For a plain rate-1/3 code, catastrophic exactly when the three generator
// polynomials share a factor other than a power of D (Massey and Sain).
std::uint32_t Polynomial(const BitString& row) {
  std::uint32_t p = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    p |= static_cast<std::uint32_t>(row[i] == '1') << i;  // the current bit is D^0
  }
  return p;
}

// Euclid's algorithm over GF(2), where subtracting is XOR. The inner loop cancels the leading term
// of a until its degree is below that of b. For 5 and 3: 5 ^ 6 = 3, then 3 ^ 3 = 0, so the gcd is
// 3, the shared factor 1 + D.
std::uint32_t PolynomialGcd(std::uint32_t a, std::uint32_t b) {
  while (b != 0) {
    while (a != 0 && std::bit_width(a) >= std::bit_width(b)) {
      a ^= b << (std::bit_width(a) - std::bit_width(b));
    }
    std::swap(a, b);
  }
  return a;
}

TEST(IsCatastrophic, PlainCodesAsTheGcdSays) {
  std::mt19937 rng(5);
  int catastrophic = 0;
  for (int round = 0; round < 400; ++round) {
    const std::size_t k = 2 + rng() % 5;
    MatrixRows g{testing::RandomBits(k, rng), testing::RandomBits(k, rng),
                 testing::RandomBits(k, rng)};
    std::uint32_t gcd =
        PolynomialGcd(PolynomialGcd(Polynomial(g.row1), Polynomial(g.row2)), Polynomial(g.row3));
    // The test for zero keeps the loop from running forever when all three rows are zero. A gcd of
    // 4, or D^2, ends at 1 and is harmless; 6, or D + D^2, ends at 3 and is catastrophic.
    while (gcd != 0 && (gcd & 1) == 0) {
      gcd >>= 1;  // a power of D divides out
    }
    const bool expected = gcd != 1;
    // The wrapper returns an optional, so a refused code fails here whichever answer is expected.
    EXPECT_EQ(IsCatastrophic({g}), expected) << g.row1 << " " << g.row2 << " " << g.row3;
    catastrophic += expected;
  }
  // Makes sure that the random codes include enough catastrophic ones to exercise that answer.
  EXPECT_GT(catastrophic, 10);
}

// --- Catastrophic codes, refusals, cancelling ---

TEST(DistanceSpectrum, CatastrophicCodeGivesItsFreeDistanceAndNoTerms) {
  MessageRecorder recorder;
  const SpectrumResult result =
      DistanceSpectrum(Octal(3, "6", "5", "7", MatrixRows{"1", "1", "0"}), 5);
  // Being catastrophic is an outcome of its own and not a refusal: d_free is still valid and no
  // message appears.
  EXPECT_EQ(result.outcome, PropertiesOutcome::kCatastrophic);
  EXPECT_EQ(result.d_free, 4u);
  EXPECT_TRUE(result.terms.empty());
  EXPECT_TRUE(recorder.messages().empty());
}

struct RefusalCase {
  const char* name;
  CodeRows code;
  int terms;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class PropertiesRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PropertiesRefusal, OneMessageAndNothingComputed) {
  const RefusalCase& c = GetParam();
  {
    MessageRecorder recorder;
    const SpectrumResult result = DistanceSpectrum(c.code, c.terms);
    EXPECT_EQ(result.outcome, PropertiesOutcome::kRefused);
    EXPECT_TRUE(result.terms.empty());
    EXPECT_EQ(recorder.messages(), std::vector<std::string>{c.message});
  }
  // The term count doubles as a marker: 5 is valid, so the refusal must come from the code. The
  // cases with 0 or 51 terms use a good code, which FreeDistance and IsCatastrophic would accept.
  if (c.terms == 5) {  // the code itself is refused
    MessageRecorder recorder;
    EXPECT_EQ(FreeDistance(c.code).outcome, PropertiesOutcome::kRefused);
    EXPECT_FALSE(IsCatastrophic(c.code).has_value());
    // One message comes from each of the two calls above. The recorder is a new one, so the
    // message of the first block is not in its list.
    EXPECT_EQ(recorder.messages(), (std::vector<std::string>{c.message, c.message}));
  }
}

// Rows of 16 columns mean 15 bits of memory and 2^15 = 32768 states. With period 65 that makes
// 2129920 nodes, just above the limit of 2097152; period 64 meets the limit exactly.
const MatrixRows kG16{"1000000000000001", "1100000000000001", "1010000000000001"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesRefusal,
    ::testing::Values(
        RefusalCase{
            "unequal_g", {MatrixRows{"100111", "10101", "111101"}}, 5, messages::kUnequalRows},
        RefusalCase{"one_column", {MatrixRows{"1", "1", "1"}}, 5, messages::kConstraintLength},
        RefusalCase{"p_shape",
                    {testing::kDefaultG, MatrixRows{"11", "1", "11"}},
                    5,
                    messages::kPuncturingShape},
        RefusalCase{"p_without_one",
                    {testing::kDefaultG, MatrixRows{"00", "00", "00"}},
                    5,
                    messages::kPuncturingWithoutOne},
        RefusalCase{"too_large",
                    {kG16, MatrixRows{BitString(65, '1'), BitString(65, '1'), BitString(65, '1')}},
                    5,
                    PropertiesTooLargeMessage(32768, 65)},
        RefusalCase{"no_terms",
                    {testing::kDefaultG},
                    0,
                    "Bitte zwischen 1 und 50 Terme des Distanzspektrums wählen."},
        RefusalCase{"too_many_terms",
                    {testing::kDefaultG},
                    51,
                    "Bitte zwischen 1 und 50 Terme des Distanzspektrums wählen."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeRate, ReducedFractionOfInformationToSentBits) {
  EXPECT_EQ(testing::CodeOf({testing::kDefaultG}).Rate(), (CodeRate{1, 3}));
  EXPECT_EQ(testing::CodeOf(Industry("1", "1")).Rate(), (CodeRate{1, 2}));
  EXPECT_EQ(testing::CodeOf(Industry("10", "11")).Rate(), (CodeRate{2, 3}));
  EXPECT_EQ(testing::CodeOf(Industry("101", "110")).Rate(), (CodeRate{3, 4}));
  EXPECT_EQ(testing::CodeOf(Industry("1000101", "1111010")).Rate(), (CodeRate{7, 8}));
  // only columns 0 .. T - 1 count, T from row 1
  EXPECT_EQ(testing::CodeOf({testing::kDefaultG, MatrixRows{"11", "101", "0111"}}).Rate(),
            (CodeRate{1, 2}));
  EXPECT_EQ(testing::CodeOf({testing::kDefaultG, MatrixRows{"111", "111", "111"}}).Rate(),
            (CodeRate{1, 3}));
  // With nothing sent there is no number to divide by, and 0/1 stands for this case.
  EXPECT_EQ(testing::CodeOf({testing::kDefaultG, MatrixRows{"0", "0", "0"}}).Rate(),
            (CodeRate{0, 1}));
}

// The rate-7/8 code has so many light paths that c_19 passes 2^64 - 1: the
// terms below stand, the rest is refused with one message.
TEST(DistanceSpectrum, CountsBeyondSixtyFourBitsAreRefused) {
  MessageRecorder recorder;
  const SpectrumResult result = DistanceSpectrum(Industry("1000101", "1111010"), 50);
  EXPECT_EQ(result.outcome, PropertiesOutcome::kRefused);
  EXPECT_EQ(result.d_free, 3u);
  // The terms run from d = 3 to d = 18, which makes 16. They stay in the result although the
  // outcome is kRefused.
  ASSERT_EQ(result.terms.size(), 16u);
  EXPECT_EQ(result.terms.back().d, 18u);
  EXPECT_EQ(result.terms.back().information_weight, 891917720845246141u);
  EXPECT_EQ(recorder.messages(),
            std::vector<std::string>{
                "Die Pfadzahlen des Distanzspektrums übersteigen ab d = 19 den Zahlbereich "
                "(2^64 - 1); angegeben sind die Terme bis d = 18."});
}

// Asked to truncate, the same spectrum ends there quietly.
TEST(DistanceSpectrum, CountsBeyondSixtyFourBitsTruncateQuietlyWhenAsked) {
  MessageRecorder recorder;
  const CodeRows code = Industry("1000101", "1111010");
  const SpectrumResult result = DistanceSpectrum(code, 50, {}, SpectrumOverflow::kTruncate);
  EXPECT_EQ(result.outcome, PropertiesOutcome::kDone);
  EXPECT_EQ(result.d_free, 3u);
  // The truncated spectrum must equal one asked for with just the 16 terms that fit. The recorder
  // covers both calls, so neither may report anything.
  EXPECT_EQ(result.terms, DistanceSpectrum(code, 16).terms);
  EXPECT_EQ(recorder.messages().size(), 0u);
}

TEST(PropertiesTooLargeMessage, NamesTheBound) {
  EXPECT_EQ(PropertiesTooLargeMessage(32768, 100),
            "Der Code ist zu groß für die Code-Eigenschaften: 32768 Zustände mal Periode 100 "
            "ergeben 3276800 Knoten, höchstens 2097152 sind möglich.");
}

TEST(DistanceSpectrum, LargestCodeWithinTheBoundIsComputed) {
  const CodeRows code{kG16, MatrixRows{BitString(64, '1'), BitString(64, '1'), BitString(64, '0')}};
  const SpectrumResult result = DistanceSpectrum(code, 2);
  ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
  // The period is the length of row 1 of P and is not shortened, although these rows repeat after
  // one column. That is what brings the graph up to its full size.
  EXPECT_EQ(result.period, 64u);
  ASSERT_EQ(result.terms.size(), 2u);
  // every starting column has the same paths: the averages are whole
  EXPECT_EQ(result.terms[0].paths % 64, 0u);
}

TEST(CodeProperties, CancellingStopsAtOnce) {
  int calls = 0;
  const auto cancel = [&calls](double share) {
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 1.0);
    // Returns true twice and false on the third call. The code must be large enough to report
    // progress at least three times, or the computation would finish instead of being cancelled.
    return ++calls < 3;
  };
  const CodeRows code = KnownCodes()[11].code;  // K = 14
  EXPECT_EQ(DistanceSpectrum(code, 5, cancel).outcome, PropertiesOutcome::kCancelled);
  // The callback shares this counter by reference. Without the reset it would cancel FreeDistance
  // on its very first report.
  calls = 0;
  EXPECT_EQ(FreeDistance(code, cancel).outcome, PropertiesOutcome::kCancelled);
}

TEST(DistanceSpectrum, ProgressEndsAtOne) {
  // Starts below the valid range so that a first share of 0 passes the check that progress does
  // not go back.
  double last = -1;
  const SpectrumResult result = DistanceSpectrum({testing::kDefaultG}, 3, [&last](double share) {
    EXPECT_GE(share, last);
    last = share;
    return true;
  });
  ASSERT_EQ(result.outcome, PropertiesOutcome::kDone);
  EXPECT_DOUBLE_EQ(last, 1.0);
}

}  // namespace
}  // namespace viterbi
