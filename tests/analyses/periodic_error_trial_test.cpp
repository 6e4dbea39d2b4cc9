/*
 * Checks the periodic error trial, which flips e distinct, randomly drawn positions in each whole
 * period of W characters of a code sequence, decodes the result and reports what percentage of the
 * trials gave the information back. RunFromInputs goes the way of the window, from word and rows
 * through the checks to the run, while RunTrial enters with ready sequences and reports nothing.
 * Results depend on the order and number of draws from the Random31Generator handed in, so many
 * tests compare its end state as well as the percentages. ReferenceTrial recomputes a run
 * independently, and Observe records a run under a chosen decoder so that the decoders can be
 * compared.
 */
#include "analyses/periodic_error_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/string_functions.h"
#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/text_code.h"
#include "engine/string_functions.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the namespace
// viterbi itself. Inside the unnamed namespace below, that lookup would not reach it.
void PrintTo(const TrialResult& r, std::ostream* os) {
  *os << "{e=" << r.error_count << ", W=" << r.period << ", " << r.percentage << "%, "
      << r.successes << " of " << r.trials << "}";
}

namespace {

using testing::MessageRecorder;

// The rows have six characters, so K = 6. With x = 5 the period is 5 * 6 = 30, the value most
// tests here use.
const CodeRows kDefaultCode{{"100111", "101011", "111101"}};
// Same G as the default code, with a two-column P that holds four ones in its six places, so four
// of every six code characters are kept.
const CodeRows kPuncturedCode{{"100111", "101011", "111101"}, MatrixRows{"11", "10", "01"}};

// The checked code of rows that MakeCode accepts.
Code CodeOf(const CodeRows& rows) {
  return *MakeCode(rows);
}

// What one run gave back: its outcome, or the refusal in its place, and the results in the order
// the callback received them. A refused run leaves results empty only if the refusal came before
// the first callback, which the refusal tests check.
struct TrialRun {
  Checked<TrialOutcome> outcome = TrialOutcome::kCompleted;
  std::vector<TrialResult> results;

  // The ok() test comes first because a refused outcome holds no value to compare; a refusal
  // therefore matches no expected outcome.
  bool Is(TrialOutcome expected) const { return outcome.ok() && *outcome == expected; }

  // Keeps the order of the results, so entry i belongs to error count first + i.
  std::vector<std::int32_t> Percentages() const {
    std::vector<std::int32_t> p;
    for (const TrialResult& r : results) {
      p.push_back(r.percentage);
    }
    return p;
  }
};

// The "Go" handler's path from the window's inputs, collecting every result:
// the code, the sequences and the run checked in this order, each refusal
// reported as the window shows it.
TrialRun RunFromInputs(const BitString& word, const CodeRows& rows, std::int32_t x,
                       std::int32_t first, std::int32_t last, std::int32_t trials,
                       Random31Generator& generator) {
  TrialRun run;
  const Checked<Code> code = MakeCode(rows);
  // ReportRefusal yields false for a refusal, after reporting it. Returning here keeps the
  // dereference of code below valid and limits the run to one message.
  if (!ReportRefusal(code)) {
    run.outcome = Checked<TrialOutcome>::Refused(code.refusal());
    return run;
  }
  const Checked<TrialSequences> sequences = PrepareTrialSequences(word, *code);
  if (!ReportRefusal(sequences)) {
    run.outcome = Checked<TrialOutcome>::Refused(sequences.refusal());
    return run;
  }
  // The callback returns true each time, so the run is not stopped early and ends as completed or
  // refused.
  run.outcome = RunPeriodicErrorTrial(*sequences, x, first, last, trials, generator,
                                      [&run](const TrialResult& r) {
                                        run.results.push_back(r);
                                        return true;
                                      });
  // The return value is not needed: the outcome is already stored, and the call serves only to
  // show a refusal made by the run itself, such as too many errors for the period.
  ReportRefusal(run.outcome);
  return run;
}

// Calls PeriodicErrorTrial directly on ready sequences and a free choice of period. Unlike
// RunFromInputs it does not pass a refusal to ReportRefusal, so a test can see whether the trial
// itself stays quiet. The rows must be ones MakeCode accepts, because CodeOf dereferences its
// result unchecked.
TrialRun RunTrial(const BitString& information, const BitString& code_sequence,
                  std::uint32_t period, std::int32_t first, std::int32_t last, std::int32_t trials,
                  const CodeRows& code, Random31Generator& generator) {
  TrialRun run;
  run.outcome = PeriodicErrorTrial(information, code_sequence, period, first, last, trials,
                                   CodeOf(code), generator, [&run](const TrialResult& r) {
                                     run.results.push_back(r);
                                     return true;
                                   });
  return run;
}

// The trial written out step by step: R rebuilt character by character, a
// fresh flag table per period, duplicates found by scanning the positions
// drawn so far, the percentage rounded in floating point.
std::vector<std::int32_t> ReferenceTrial(const BitString& information, const BitString& code,
                                         std::uint32_t w, std::int32_t first, std::int32_t last,
                                         std::int32_t trials, const CodeRows& c,
                                         Random31Generator& generator) {
  // One entry per error count from first to last, and none if first is above last. The draws must
  // come in the same order as in the tested run: by count, then trial, then period, then error.
  // Otherwise the same seed would give other positions.
  std::vector<std::int32_t> percentages;
  for (std::int32_t e = first; e <= last; ++e) {
    std::int32_t successes = 0;
    for (std::int32_t t = 0; t < trials; ++t) {
      BitString r;
      // Integer division drops an incomplete last period. 120 characters with w = 42 give 2
      // periods, and the last 36 characters get no errors.
      const std::size_t periods = code.size() / w;
      for (std::size_t q = 0; q < periods; ++q) {
        std::vector<char> flags(w, 0);
        std::vector<std::int32_t> positions;
        // A negative e skips this loop, so such a count behaves like zero errors and draws
        // nothing.
        for (std::int32_t j = 0; j < e; ++j) {
          std::int32_t p = 0;
          bool seen = true;
          // Draws again until the position is new in this period. Each rejected draw still
          // advances the generator, so the number of repeats is part of what the state comparison
          // checks.
          while (seen) {
            p = generator.Below(static_cast<std::int32_t>(w));
            seen = false;
            for (std::int32_t k = 0; k < j; ++k) {
              seen = seen || positions[k] == p;
            }
          }
          positions.push_back(p);
          flags[p] = 1;
        }
        for (std::uint32_t b = 0; b < w; ++b) {
          char ch = code[q * w + b];
          if (flags[b]) {
            // Only '0' and '1' are swapped. Another character stays as it is, although its
            // position counts as one of the e errors.
            ch = ch == '0' ? '1' : ch == '1' ? '0' : ch;
          }
          r += ch;
        }
      }
      // The part after the last whole period is appended unchanged, which also keeps r as long as
      // the code, as the decoder expects.
      r += code.substr(periods * w);
      PathMetric distance = 0;
      const MatrixRows& g = c.generator;
      // The row strings go straight to the decoders here, with the punctured one chosen whenever
      // the rows carry a P. The distance is required by the call but does not enter the result.
      const BitString decoded =
          c.puncturing
              ? PuncturedViterbiDecode(r, g.row1, g.row2, g.row3, distance, c.puncturing->row1,
                                       c.puncturing->row2, c.puncturing->row3)
              : ViterbiDecode(r, g.row1, g.row2, g.row3, distance);
      // A trial counts only if the whole information sequence comes back; a single wrong bit makes
      // it a failure.
      successes += decoded == information ? 1 : 0;
    }
    // Adding 0.5 before floor rounds halves up: 1 of 8 is 12.5 and becomes 13. Negative trials
    // skip the loop above and give 0 without a division.
    percentages.push_back(
        trials < 0 ? 0 : static_cast<std::int32_t>(std::floor(100.0 * successes / trials + 0.5)));
  }
  return percentages;
}

// --- the default run -------------------------------------------------------

TEST(PeriodicErrorTrial, DefaultRunFromAFreshGenerator) {
  MessageRecorder recorder;
  Random31Generator generator;
  const TrialSequences sequences = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  // Seven letters at five bits each make 35 information bits. With K - 1 = 5 tail steps that is 40
  // steps of three characters, hence 120, or exactly four periods of 30.
  EXPECT_EQ(sequences.information().size(), 35u);
  EXPECT_EQ(sequences.code_sequence().size(), 120u);

  const TrialRun run = RunFromInputs("EXAMPLE", kDefaultCode, 5, 0, 13, 100, generator);
  EXPECT_TRUE(run.Is(TrialOutcome::kCompleted));
  ASSERT_EQ(run.results.size(), 14u);
  // The first count is 0, so the index of a result is also its error count.
  for (std::size_t i = 0; i < run.results.size(); ++i) {
    EXPECT_EQ(run.results[i].error_count, static_cast<std::int32_t>(i));
    EXPECT_EQ(run.results[i].period, 30u);
  }
  // These numbers hold for exactly this sequence of draws from a default-constructed generator. A
  // change in the order or number of draws can alter them even if the decoding is still right.
  EXPECT_EQ(run.Percentages(),
            (std::vector<std::int32_t>{100, 100, 100, 100, 100, 96, 59, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FormatTrialResult(run.results[5]),
            "Bei 5 zufälligen Fehlern je 30er Periode: 96% wieder richtig dekodiert.");
  EXPECT_TRUE(recorder.messages().empty());
}

TEST(PeriodicErrorTrial, SecondRunContinuesTheSequence) {
  Random31Generator generator;
  const TrialRun first = RunFromInputs("EXAMPLE", kDefaultCode, 5, 0, 13, 100, generator);
  // Taken before the second run moves the generator on, since it is the starting point from which
  // that run is recomputed below.
  const std::uint64_t state_after_first = generator.state();
  const TrialRun second = RunFromInputs("EXAMPLE", kDefaultCode, 5, 0, 13, 100, generator);
  EXPECT_NE(generator.state(), state_after_first);
  ASSERT_EQ(second.results.size(), 14u);
  EXPECT_NE(second.Percentages(), first.Percentages());

  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  // A generator built from a saved state goes on where the first run ended, so the reference must
  // arrive at the second run's percentages and not the first's.
  Random31Generator continued(state_after_first);
  EXPECT_EQ(
      ReferenceTrial(s.information(), s.code_sequence(), 30, 0, 13, 100, kDefaultCode, continued),
      second.Percentages());
}

// --- against the step-by-step trial -----------------------------------------

struct ReferenceCase {
  const char* name;
  testing::Matrix g;
  bool punctured;
  testing::Matrix p;
  std::size_t information_bits;
  std::uint32_t period;
  std::int32_t first, last, trials;
  std::uint64_t state;
};

std::ostream& operator<<(std::ostream& os, const ReferenceCase& c) {
  return os << c.name;
}

class TrialAgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(TrialAgainstReference, SamePercentagesAndDraws) {
  const ReferenceCase& c = GetParam();
  std::mt19937 rng(0);
  const BitString information = testing::RandomBits(c.information_bits, rng);
  // Wrapping p in std::optional gives both branches of the conditional a common type with
  // std::nullopt.
  const CodeRows code{c.g, c.punctured ? std::optional(c.p) : std::nullopt};
  const BitString sequence = Encode(information, code);

  MessageRecorder recorder;
  // Two generators start from the same state, one for each side, because a shared one would give
  // the second run other draws.
  Random31Generator generator(c.state);
  Random31Generator reference_generator(c.state);
  const TrialRun run =
      RunTrial(information, sequence, c.period, c.first, c.last, c.trials, code, generator);
  EXPECT_TRUE(run.Is(TrialOutcome::kCompleted));
  EXPECT_EQ(run.Percentages(), ReferenceTrial(information, sequence, c.period, c.first, c.last,
                                              c.trials, code, reference_generator));
  // Equal end states show that both sides drew equally far, repeats included. Matching percentages
  // alone would not show this, for instance when many counts give 0 or 100.
  EXPECT_EQ(generator.state(), reference_generator.state());
  EXPECT_TRUE(recorder.messages().empty());
}

// Fills the p field of plain cases, where it is not read.
const testing::Matrix kNoP{"", "", ""};

// The cases vary how the periods fit the sequence. RemainderAfterLastPeriod has 120 characters and
// W = 42, leaving 36. LongPeriodBeyondHundred has (100 + 5) * 3 = 315 characters, so two periods
// of 150 and 15 left over. PuncturedUnevenRemainder keeps two characters in each of 45 steps, 90
// in all, so six periods of 14 and 6 left over. NegativeFirstCount runs from -3 to 2 and thus
// yields six results.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialAgainstReference,
    ::testing::Values(
        // plain decoding
        ReferenceCase{"DefaultCodeW30", testing::kDefaultG, false, kNoP, 35, 30, 0, 13, 20, 1},
        ReferenceCase{"DefaultCodeOtherState", testing::kDefaultG, false, kNoP, 60, 30, 3, 8, 25,
                      987654321},
        ReferenceCase{"RemainderAfterLastPeriod", testing::kDefaultG, false, kNoP, 35, 42, 0, 9, 20,
                      5},
        ReferenceCase{"SmallCodeEveryBitOfW", testing::kSmallG, false, kNoP, 20, 9, 0, 9, 30, 7},
        ReferenceCase{"LongPeriodBeyondHundred", testing::kDefaultG, false, kNoP, 100, 150, 0, 40,
                      5, 11},
        ReferenceCase{"NegativeFirstCount", testing::kSmallG, false, kNoP, 12, 6, -3, 2, 10, 3},
        // punctured decoding
        ReferenceCase{
            "PuncturedRateHalf", testing::kDefaultG, true, {"11", "10", "01"}, 35, 20, 0, 8, 20, 1},
        ReferenceCase{"PuncturedUnevenRemainder",
                      testing::kDefaultG,
                      true,
                      {"110", "011", "101"},
                      40,
                      14,
                      0,
                      6,
                      20,
                      99}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
      // GoogleTest builds the test name from this string, so the name of a case has to be unique
      // in its suite and made of letters, digits and underscores.
      return std::string(info.param.name);
    });

// --- the decoder choices ------------------------------------------------------

struct DecodingCase {
  const char* name;
  std::size_t k;
  bool punctured;
  testing::Matrix p;
  std::size_t information_bits;
  std::int32_t x;  // W = x K
  std::int32_t first, last, trials;
  bool odd_characters;  // some characters of C other than "0"/"1"
};

std::ostream& operator<<(std::ostream& os, const DecodingCase& c) {
  return os << c.name;
}

// Everything a run shows: results, progress calls and where the generator ends.
struct ObservedRun {
  TrialOutcome outcome = TrialOutcome::kCompleted;
  std::vector<TrialResult> results;
  std::vector<std::int64_t> progress;
  std::uint64_t state = 0;

  // Compares the members one by one, so two runs are equal only if outcome, results, the sequence
  // of progress calls and the final generator state agree.
  friend bool operator==(const ObservedRun&, const ObservedRun&) = default;
};

// Runs the trial once with its own generator built from state, so calls with equal arguments but
// another decoding are directly comparable. Progress counts from 1, so the default stop_after of
// -1 matches no call and the run goes to its end.
ObservedRun Observe(const BitString& information, const BitString& sequence, std::uint32_t period,
                    const DecodingCase& c, const CodeRows& code, std::uint64_t state,
                    TrialDecoding decoding, std::int64_t stop_after = -1) {
  ObservedRun run;
  Random31Generator generator(state);
  const Checked<TrialOutcome> outcome = PeriodicErrorTrial(
      information, sequence, period, c.first, c.last, c.trials, CodeOf(code), generator,
      [&run](const TrialResult& r) {
        run.results.push_back(r);
        return true;
      },
      [&run, stop_after](std::int64_t done, std::int64_t) {
        // The count is recorded before the decision, so a stopped run includes the call that
        // stopped it.
        run.progress.push_back(done);
        return done != stop_after;
      },
      decoding);
  EXPECT_TRUE(outcome.ok()) << outcome.refusal();
  // A refusal has already failed the expectation above. The substitute value only avoids
  // dereferencing an outcome that holds none.
  run.outcome = outcome.ok() ? *outcome : TrialOutcome::kStopped;
  run.state = generator.state();
  return run;
}

class TrialDecodings : public ::testing::TestWithParam<DecodingCase> {};

// Batched, one at a time with the fast decoder and with the reference decoder:
// the same run for many codes, sequences and generator states, also when
// stopped part-way through a batch.
TEST_P(TrialDecodings, GiveTheSameRun) {
  const DecodingCase& c = GetParam();
  // The fixed seed makes matrices, sequences and generator states the same in each execution, so a
  // failing round can be repeated.
  std::mt19937 rng(0);
  for (int round = 0; round < 4; ++round) {
    const testing::Matrix g = testing::RandomMatrix(c.k, rng);
    const CodeRows code{g, c.punctured ? std::optional(c.p) : std::nullopt};
    const BitString information = testing::RandomBits(c.information_bits, rng);
    BitString sequence = Encode(information, code);
    if (c.odd_characters) {
      for (char& ch : sequence) {
        // About one character in nine becomes '2' or 'x'. The information is left as it was, so
        // the decoders must agree on input that error flipping does not change.
        ch = rng() % 9 == 0 ? "2x"[rng() % 2] : ch;
      }
    }
    const std::uint32_t period = TrialPeriod(c.x, CodeOf(code));
    const std::uint64_t state = rng();
    // The reference decoder sets the expected run, and both other ways must reproduce it in full
    // before stopping is tried.
    const ObservedRun reference =
        Observe(information, sequence, period, c, code, state, TrialDecoding::kReference);
    EXPECT_EQ(Observe(information, sequence, period, c, code, state, TrialDecoding::kOneAtATime),
              reference)
        << "round " << round;
    EXPECT_EQ(Observe(information, sequence, period, c, code, state, TrialDecoding::kBatched),
              reference)
        << "round " << round;

    // The number of progress calls in a full run: counts 0 to 13 with 70 trials give 14 * 70 =
    // 980. The product is formed in 64 bits.
    const std::int64_t total = std::int64_t{c.last - c.first + 1} * c.trials;
    // Stops at the very first trial, at two early points close together, five trials into the
    // second count, and one trial before the end.
    for (const std::int64_t stop : {std::int64_t{1}, std::int64_t{31}, std::int64_t{33},
                                    std::int64_t{c.trials} + 5, total - 1}) {
      // Points outside the run are skipped, because a stop that is not reached would end as
      // completed. With ten counts of one trial, total is 10, so 31 and 33 fall away and 1, 6 and
      // 9 remain.
      if (stop < 1 || stop >= total) {
        continue;
      }
      const ObservedRun stopped =
          Observe(information, sequence, period, c, code, state, TrialDecoding::kOneAtATime, stop);
      EXPECT_EQ(stopped.outcome, TrialOutcome::kStopped);
      // A batched run may have worked ahead when the stop comes, yet it has to show the results,
      // progress and generator state of the run that decodes one at a time.
      EXPECT_EQ(
          Observe(information, sequence, period, c, code, state, TrialDecoding::kBatched, stop),
          stopped)
          << "round " << round << " stopped after " << stop;
    }
  }
}

// K3Remainder has (41 + 2) * 3 = 129 characters and W = 21, so 3 are left over. K5LongPeriod has
// 282 characters and W = 200, so just one period gets errors. K4OneTrialPerCount changes the error
// count after each trial.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialDecodings,
    ::testing::Values(
        DecodingCase{"K6LikeTheWindow", 6, false, {}, 35, 5, 0, 13, 70, false},
        DecodingCase{"K2", 2, false, {}, 30, 4, 0, 5, 40, false},
        DecodingCase{"K3Remainder", 3, false, {}, 41, 7, -1, 6, 33, false},
        DecodingCase{"K4OddCharacters", 4, false, {}, 50, 6, 0, 8, 65, true},
        DecodingCase{"K5LongPeriod", 5, false, {}, 90, 40, 2, 20, 32, false},
        DecodingCase{"K7", 7, false, {}, 60, 3, 0, 6, 45, false},
        DecodingCase{"K8OneAtATimeInside", 8, false, {}, 40, 3, 0, 4, 35, false},
        DecodingCase{"K6PuncturedRateHalf", 6, true, {"11", "10", "01"}, 35, 5, 0, 9, 50, false},
        DecodingCase{
            "K5PuncturedUnevenRemainder", 5, true, {"110", "011", "101"}, 43, 3, 0, 7, 31, false},
        DecodingCase{
            "K6PuncturedOddCharacters", 6, true, {"110", "011", "101"}, 40, 4, 0, 6, 40, true},
        DecodingCase{"K4OneTrialPerCount", 4, false, {}, 30, 4, 0, 9, 1, false}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) {
      return std::string(info.param.name);
    });

// --- runs that draw nothing --------------------------------------------------

struct QuietCase {
  const char* name;
  std::int32_t x, first, last, trials;
  std::uint32_t period;
  std::vector<std::int32_t> percentages;
};

std::ostream& operator<<(std::ostream& os, const QuietCase& c) {
  return os << c.name;
}

class TrialDrawingNothing : public ::testing::TestWithParam<QuietCase> {};

TEST_P(TrialDrawingNothing, ReportsEveryCountAndLeavesTheGeneratorAlone) {
  const QuietCase& c = GetParam();
  MessageRecorder recorder;
  Random31Generator generator;
  const TrialRun run =
      RunFromInputs("EXAMPLE", kDefaultCode, c.x, c.first, c.last, c.trials, generator);
  EXPECT_TRUE(run.Is(TrialOutcome::kCompleted));
  EXPECT_EQ(run.Percentages(), c.percentages);
  for (std::size_t i = 0; i < run.results.size(); ++i) {
    EXPECT_EQ(run.results[i].error_count, c.first + static_cast<std::int32_t>(i));
    EXPECT_EQ(run.results[i].period, c.period);
  }
  // A default-constructed generator has state 1, so this value shows that nothing was drawn.
  EXPECT_EQ(generator.state(), 1u);
  EXPECT_TRUE(recorder.messages().empty());
}

// Draws are absent for different reasons: no positive count, negative trials, no whole period, or
// no count to run. In CodeShorterThanPeriod W = 21 * 6 = 126 exceeds the 120 characters, so even
// 13 errors change nothing and each count gives 100. In NegativeFactorWrapsPeriod -1 * 6 wraps in
// unsigned 32-bit arithmetic to 4294967290. Zero trials or a zero period do no harm when first is
// above last, since no percentage is then worked out.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialDrawingNothing,
    ::testing::Values(
        QuietCase{"NoErrors", 5, 0, 0, 50, 30, {100}},
        QuietCase{"NegativeCounts", 5, -3, 0, 10, 30, {100, 100, 100, 100}},
        QuietCase{"NegativeTrials", 5, 0, 3, -4, 30, {0, 0, 0, 0}},
        QuietCase{"NegativeTrialsWithZeroPeriod", 0, 2, 3, -1, 0, {0, 0}},
        QuietCase{"CodeShorterThanPeriod", 21, 0, 13, 3, 126, std::vector<std::int32_t>(14, 100)},
        QuietCase{"NegativeFactorWrapsPeriod", -1, 0, 2, 4, 4294967290u, {100, 100, 100}},
        QuietCase{"FirstAboveLast", 5, 3, 2, 100, 30, {}},
        QuietCase{"FirstAboveLastWithZeroTrials", 0, 3, 2, 0, 0, {}}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

// --- received sequences -------------------------------------------------------

TEST(AddPeriodicErrors, SixErrorsInPeriodsOfSixFlipEveryBitBeforeTheRemainder) {
  std::mt19937 rng(0);
  // 124 characters hold 20 periods of 6 and a remainder of 4. Six distinct positions out of six
  // cover the whole period, so the outcome does not depend on the draws.
  const BitString code = testing::RandomBits(124, rng);
  Random31Generator generator;
  const BitString received = AddPeriodicErrors(code, 6, 6, generator);
  ASSERT_EQ(received.size(), code.size());
  for (std::size_t i = 0; i < 120; ++i) {
    EXPECT_NE(received[i], code[i]) << "bit " << i;
  }
  EXPECT_EQ(received.substr(120), code.substr(120));
}

TEST(AddPeriodicErrors, EachWholePeriodGetsExactlyThatManyDistinctErrors) {
  std::mt19937 rng(0);
  Random31Generator generator(12345);
  for (int round = 0; round < 200; ++round) {
    // Periods run from 1 to 40 and lengths from 0 to 199, so empty sequences and ones shorter than
    // a period also occur. The error count runs from 0 up to the period itself.
    const std::uint32_t period = 1 + rng() % 40;
    const BitString code = testing::RandomBits(rng() % 200, rng);
    const auto errors = static_cast<std::int32_t>(rng() % (period + 1));
    const BitString received = AddPeriodicErrors(code, period, errors, generator);
    ASSERT_EQ(received.size(), code.size());
    // Length of the part that gets errors: 100 characters with period 30 give 90, and the last 10
    // must be unchanged.
    const std::size_t whole = code.size() / period * period;
    for (std::size_t start = 0; start < whole; start += period) {
      int differing = 0;
      for (std::size_t i = start; i < start + period; ++i) {
        // Counting differences equals counting errors because the sequence holds only bits, and
        // each distinct position drawn flips one. A position drawn twice would flip back and lower
        // the count.
        differing += received[i] != code[i] ? 1 : 0;
      }
      EXPECT_EQ(differing, errors) << "period " << period << " at " << start;
    }
    EXPECT_EQ(received.substr(whole), code.substr(whole));
  }
}

TEST(AddPeriodicErrors, DrawsAsRandomBelowForPeriodsOfAnyLength) {
  std::mt19937 rng(0);
  for (const std::uint32_t period : {1u, 2u, 3u, 7u, 30u, 100u, 101u, 4096u, 65537u, 999983u}) {
    // The length is at least two periods and less than three, so exactly two periods get errors,
    // with a remainder that may be empty.
    const BitString code = testing::RandomBits(2 * period + rng() % period, rng);
    // At most 50 errors, and no more than the period holds, since distinct positions would
    // otherwise run out and the redraw loop below would not end.
    const auto errors = static_cast<std::int32_t>(std::min<std::uint32_t>(period, 1 + rng() % 50));
    Random31Generator generator(rng());
    Random31Generator reference(generator.state());
    const BitString received = AddPeriodicErrors(code, period, errors, generator);

    BitString expected = code;
    for (std::size_t start = 0; start + period <= code.size(); start += period) {
      // Marks the positions used in the current period. It starts afresh for each period, so the
      // same position may be drawn again in the next one.
      std::vector<bool> drawn(period, false);
      for (std::int32_t j = 0; j < errors; ++j) {
        std::int32_t p = reference.Below(static_cast<std::int32_t>(period));
        while (drawn[p]) {
          p = reference.Below(static_cast<std::int32_t>(period));
        }
        drawn[p] = true;
        expected[start + p] = expected[start + p] == '0' ? '1' : '0';
      }
    }
    EXPECT_EQ(received, expected) << "period " << period;
    EXPECT_EQ(generator.state(), reference.state()) << "period " << period;
  }
}

TEST(AddPeriodicErrors, CharactersOtherThanBitsStay) {
  Random31Generator generator;
  EXPECT_EQ(AddPeriodicErrors("2222", 2, 2, generator), "2222");
  // Two errors in a period of two hit both places: "02" becomes "12" and "12" becomes "02", with
  // each '2' kept.
  EXPECT_EQ(AddPeriodicErrors("0212", 2, 2, generator), "1202");
}

TEST(AddPeriodicErrors, RefusesWhatCannotBeDrawn) {
  Random31Generator generator;
  // A zero period has its own exception type, apart from the one for a count that does not fit the
  // period.
  EXPECT_THROW(AddPeriodicErrors("000000", 0, 1, generator), TrialDivisionByZero);
  // Seven distinct positions do not exist in a period of six, so redrawing could not come to an
  // end; the call throws instead.
  EXPECT_THROW(AddPeriodicErrors("000000", 6, 7, generator), std::invalid_argument);
  // Five characters contain no whole period of six, so the same count of 7 is accepted and the
  // sequence comes back as it was.
  EXPECT_EQ(AddPeriodicErrors("00000", 6, 7, generator), "00000");  // no whole period
  // Neither the two throws nor the call without a whole period took a draw.
  EXPECT_EQ(generator.state(), 1u);
}

// --- percentages and lines ------------------------------------------------------

struct PercentageCase {
  std::int32_t successes, trials, percentage;
};

class TrialPercentageRounding : public ::testing::TestWithParam<PercentageCase> {};

TEST_P(TrialPercentageRounding, RoundsHalvesUp) {
  const PercentageCase& c = GetParam();
  EXPECT_EQ(TrialPercentage(c.successes, c.trials), c.percentage)
      << c.successes << " of " << c.trials;
}

// Halves go up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1, while 1 of 201 lies just
// below a half and gives 0. For 2147483647 successes, 100 times that number does not fit 32 bits,
// so the calculation needs a wider type. Negative trials give 0.
INSTANTIATE_TEST_SUITE_P(Cases, TrialPercentageRounding,
                         ::testing::Values(PercentageCase{2, 3, 67}, PercentageCase{1, 3, 33},
                                           PercentageCase{1, 8, 13}, PercentageCase{1, 200, 1},
                                           PercentageCase{1, 201, 0}, PercentageCase{96, 100, 96},
                                           PercentageCase{0, 7, 0}, PercentageCase{7, 7, 100},
                                           PercentageCase{2147483647, 2147483647, 100},
                                           PercentageCase{0, -5, 0}));

TEST(TrialPercentage, ZeroTrialsDivideByZero) {
  // Caught by hand rather than with EXPECT_THROW, because the text of the exception is checked
  // too.
  try {
    TrialPercentage(0, 0);
    FAIL() << "no exception";
  } catch (const TrialDivisionByZero& e) {
    EXPECT_STREQ(e.what(), "Division durch Null");
  }
}

// Only count, period and percentage are given for the result; the remaining members keep their
// defaults, as the line does not show them.
struct LineCase {
  TrialResult result;
  const char* line;
};

class TrialLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TrialLine, ReadsExactly) {
  EXPECT_EQ(FormatTrialResult(GetParam().result), GetParam().line);
}

// Counts print with their sign, and the wrapped period prints as the unsigned number 4294967290
// rather than as -6.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialLine,
    ::testing::Values(
        LineCase{{5, 30, 96},
                 "Bei 5 zufälligen Fehlern je 30er Periode: 96% wieder richtig dekodiert."},
        LineCase{{-2, 30, 100},
                 "Bei -2 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."},
        LineCase{
            {0, 4294967290u, 0},
            "Bei 0 zufälligen Fehlern je 4294967290er Periode: 0% wieder richtig dekodiert."}));

// --- refusals ------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  CodeRows code;
  const char* word;
  std::int32_t x, first, last, trials;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class TrialRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Holds each refusal to four effects together: a refused outcome, no result, exactly one message
// with the expected text, and a generator that has not moved. Going through RunFromInputs also
// fixes which check answers first when an input fails more than one.
TEST_P(TrialRefusal, OneMessageAndNoLine) {
  const RefusalCase& c = GetParam();
  MessageRecorder recorder;
  Random31Generator generator;
  const TrialRun run = RunFromInputs(c.word, c.code, c.x, c.first, c.last, c.trials, generator);
  EXPECT_FALSE(run.outcome.ok());
  EXPECT_TRUE(run.results.empty());
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{c.message});
  EXPECT_EQ(generator.state(), 1u);
}

// The second row has five characters instead of six.
const CodeRows kUnequalG{{"100111", "10101", "111101"}};

// Several cases break two rules to fix the order of the checks. UnequalRowsWithZeroPeriod would
// divide by zero, but the rows are refused first. PuncturingWithoutAOne also has a lower-case
// word, yet the message is about P. MoreErrorsThanPeriodBits fails only at count 31 of W = 30, and
// still no line appears for counts 0 to 30. With x = 1, W is 6, so count 7 is refused even though
// negative trials would draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialRefusal,
    ::testing::Values(RefusalCase{"UnequalRows", kUnequalG, "EXAMPLE", 5, 0, 13, 100,
                                  messages::kUnequalRows},
                      RefusalCase{"UnequalRowsWithZeroPeriod", kUnequalG, "EXAMPLE", 0, 0, 13, 100,
                                  messages::kUnequalRows},
                      RefusalCase{"UnequalRowsPunctured",
                                  {{"100111", "10101", "111101"}, MatrixRows{"1", "1", "1"}},
                                  "EXAMPLE",
                                  5,
                                  0,
                                  13,
                                  100,
                                  messages::kUnequalRows},
                      RefusalCase{"ConstraintLengthOne",
                                  {"1", "1", "1"},
                                  "EXAMPLE",
                                  5,
                                  0,
                                  3,
                                  10,
                                  messages::kConstraintLength},
                      RefusalCase{"InformationNotBits", kDefaultCode, "example", 5, 0, 3, 10,
                                  "Das Quellwort darf nur Großbuchstaben A–Z, Leerzeichen und @ "
                                  "[ \\ ] ^ _ enthalten: 'e' an Stelle 1."},
                      RefusalCase{"PuncturingShape",
                                  {{"100111", "101011", "111101"}, MatrixRows{"11", "1", "11"}},
                                  "EXAMPLE",
                                  5,
                                  0,
                                  3,
                                  10,
                                  messages::kPuncturingShape},
                      RefusalCase{"PuncturingWithoutAOne",
                                  {{"100111", "101011", "111101"}, MatrixRows{"00", "00", "00"}},
                                  "example",
                                  5,
                                  0,
                                  3,
                                  10,
                                  messages::kPuncturingWithoutOne},
                      RefusalCase{"MoreErrorsThanPeriodBits", kDefaultCode, "EXAMPLE", 5, 0, 31,
                                  100, messages::kTooManyErrors},
                      RefusalCase{"MoreErrorsThanPeriodBitsNegativeTrials", kDefaultCode, "EXAMPLE",
                                  1, 7, 7, -1, messages::kTooManyErrors}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// 13,100 letters are 65,500 information bits; with K = 16 and its tail the
// decoder would need 65,515 steps, beyond its bound of 65,456.
TEST(PeriodicErrorTrial, CodeSequenceBeyondTheDecoderBoundIsRefusedOnce) {
  const BitString word(13'100, 'A');
  for (const bool punctured : {false, true}) {
    SCOPED_TRACE(punctured ? "punctured" : "plain");
    const CodeRows code{{"1000000000000001", "1100000000000001", "1010000000000001"},
                        punctured ? std::optional(MatrixRows{"11", "10", "01"}) : std::nullopt};
    MessageRecorder recorder;
    Random31Generator generator;
    const TrialRun run = RunFromInputs(word, code, 5, 0, 3, 10, generator);
    EXPECT_FALSE(run.outcome.ok());
    EXPECT_TRUE(run.results.empty());
    // The same step count is expected with and without P, so the bound applies to decoder steps
    // and not to the characters left after puncturing.
    EXPECT_EQ(recorder.messages(), std::vector<std::string>{DecoderTooLongMessage(16, 65'515)});
    EXPECT_EQ(generator.state(), 1u);
  }
}

TEST(PeriodicErrorTrial, CountsUpToThePeriodAreDrawn) {
  Random31Generator generator;
  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  const TrialRun run =
      RunTrial(s.information(), s.code_sequence(), 6, 6, 6, 3, kDefaultCode, generator);
  EXPECT_TRUE(run.Is(TrialOutcome::kCompleted));
  // A count equal to the period is still allowed. It flips all 120 characters, as 20 periods of 6
  // leave no remainder, and none of the three trials decodes correctly.
  EXPECT_EQ(run.results, (std::vector<TrialResult>{{6, 6, 0, 3, 0}}));
}

TEST(PeriodicErrorTrial, PuncturingWithoutAnyOneIsRefusedQuietly) {
  MessageRecorder recorder;
  Random31Generator generator;
  const CodeRows code{{"100111", "101011", "111101"}, MatrixRows{"0", "0", "0"}};
  // RunTrial dereferences the checked code, so these rows have to pass MakeCode; the refusal comes
  // from the trial itself and is only returned, not reported.
  const TrialRun run = RunTrial("0101", "000111000111", 6, 0, 3, 50, code, generator);
  EXPECT_EQ(run.outcome.refusal(), messages::kPuncturingWithoutOne);
  EXPECT_TRUE(run.results.empty());
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(generator.state(), 1u);

  // From the window's inputs such a P is refused before anything is encoded,
  // with the main window's message.
  const TrialRun from_inputs = RunFromInputs("EXAMPLE", code, 5, 0, 1, 10, generator);
  // The same recorder and generator serve both halves. It was empty until here, so the single
  // message below belongs to this second run.
  EXPECT_FALSE(from_inputs.outcome.ok());
  EXPECT_TRUE(from_inputs.results.empty());
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{messages::kPuncturingWithoutOne});
  EXPECT_EQ(generator.state(), 1u);
}

// What a window asks before it clears its last results is what the run does:
// the same refusal, or the throw, or a run.
TEST(TrialRunRefusal, AnswersAsTheRunWould) {
  const Code code = CodeOf(kDefaultCode);
  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", code);
  // The table covers a plain run, a count one above W and one equal to it, a count too high with
  // negative trials, zero periods, zero trials with and without counts to run, a wrapped period,
  // and only negative counts.
  const struct {
    std::int32_t x, first, last, trials;
  } cases[] = {{5, 0, 13, 100}, {5, 0, 31, 100}, {5, 0, 30, 100}, {1, 7, 7, -1},  {0, 0, 13, 100},
               {5, 0, 13, 0},   {5, 4, 3, 0},    {0, 0, 40, -1},  {-1, 0, 40, 3}, {5, -3, -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.first << " " << c.last << " " << c.trials);
    const std::string refusal = TrialRunRefusal(s, c.x, c.first, c.last, c.trials);
    // Division by zero is a separate question from refusal: for such inputs TrialRunRefusal names
    // none, so a caller has to ask both before it relies on a run.
    const bool divides = TrialDividesByZero(TrialPeriod(c.x, code), c.first, c.last, c.trials);
    Random31Generator generator;
    if (divides) {
      EXPECT_EQ(refusal, "");
      // The empty braces pass no result callback, since only the throw matters here.
      EXPECT_THROW(RunPeriodicErrorTrial(s, c.x, c.first, c.last, c.trials, generator, {}),
                   TrialDivisionByZero);
      continue;
    }
    const Checked<TrialOutcome> outcome =
        RunPeriodicErrorTrial(s, c.x, c.first, c.last, c.trials, generator, {});
    // Holds for inputs that run as well, where neither side may name a refusal.
    EXPECT_EQ(outcome.refusal(), refusal);
  }
}

// The sequences carry the code they were made for: a run on them takes its K
// for the period and decodes with it, as PeriodicErrorTrial does with that code.
TEST(RunPeriodicErrorTrial, RunsWithTheCodeOfItsSequences) {
  // Plain, punctured and a different G, so a run that used some fixed code instead of the one kept
  // in the sequences would show up.
  for (const CodeRows& rows : {kDefaultCode, kPuncturedCode, CodeRows{testing::kSmallG}}) {
    SCOPED_TRACE(rows.generator.row1 + (rows.Punctured() ? " punctured" : ""));
    const Code code = CodeOf(rows);
    const TrialSequences s = *PrepareTrialSequences("EXAMPLE", code);
    EXPECT_EQ(s.code(), code);
    EXPECT_EQ(s.information(), TextToBits("EXAMPLE"));
    EXPECT_EQ(s.code_sequence(), Encode(s.information(), rows));

    Random31Generator generator;
    TrialRun run;
    run.outcome = RunPeriodicErrorTrial(s, 3, 0, 4, 20, generator, [&run](const TrialResult& r) {
      run.results.push_back(r);
      return true;
    });
    // Starts from the same default state as the generator above, so equal results and equal end
    // states mean that both entries made the same draws.
    Random31Generator direct_generator;
    const TrialRun direct = RunTrial(s.information(), s.code_sequence(), TrialPeriod(3, code), 0, 4,
                                     20, rows, direct_generator);
    EXPECT_TRUE(run.Is(TrialOutcome::kCompleted));
    ASSERT_EQ(run.results.size(), 5u);
    // The run was given only x = 3, so the period shows which K it used: 18 for the two codes with
    // six-character rows.
    EXPECT_EQ(run.results[0].period, 3 * code.ConstraintLength());
    EXPECT_EQ(run.results, direct.results);
    EXPECT_EQ(generator.state(), direct_generator.state());
  }
}

// --- division by zero -------------------------------------------------------------

struct DivisionCase {
  const char* name;
  std::int32_t x, first, last, trials;
};

std::ostream& operator<<(std::ostream& os, const DivisionCase& c) {
  return os << c.name;
}

class TrialDivision : public ::testing::TestWithParam<DivisionCase> {};

// The exception has to come before the first callback, the first message and the first draw, so a
// caller that catches it has nothing to undo.
TEST_P(TrialDivision, ThrowsBeforeAnyLine) {
  const DivisionCase& c = GetParam();
  MessageRecorder recorder;
  Random31Generator generator;
  std::vector<TrialResult> results;
  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  EXPECT_THROW(RunPeriodicErrorTrial(s, c.x, c.first, c.last, c.trials, generator,
                                     [&results](const TrialResult& r) {
                                       results.push_back(r);
                                       return true;
                                     }),
               TrialDivisionByZero);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(generator.state(), 1u);
}

// ZeroPeriodAndTooManyErrors fixes an order: with a zero period the throw wins, and the 40 errors
// are not refused as too many. Zero trials throw even for a single count, whereas negative trials
// elsewhere give 0 percent.
INSTANTIATE_TEST_SUITE_P(Cases, TrialDivision,
                         ::testing::Values(DivisionCase{"ZeroPeriod", 0, 0, 13, 100},
                                           DivisionCase{"ZeroTrials", 5, 0, 13, 0},
                                           DivisionCase{"ZeroTrialsSingleCount", 5, 4, 4, 0},
                                           DivisionCase{"ZeroPeriodAndTooManyErrors", 0, 0, 40,
                                                        100}),
                         [](const ::testing::TestParamInfo<DivisionCase>& info) {
                           return std::string(info.param.name);
                         });

// Empty rows would make the period 5 * 0 = 0 and lead to the throw, but MakeCode refuses them
// first, so no exception leaves RunFromInputs.
TEST(RunPeriodicErrorTrial, EmptyFirstRowGivesZeroPeriodOnlyAfterTheMessage) {
  MessageRecorder recorder;
  Random31Generator generator;
  const TrialRun run = RunFromInputs("EXAMPLE", {"", "", ""}, 5, 0, 13, 100, generator);
  EXPECT_FALSE(run.outcome.ok());
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{messages::kConstraintLength});
}

// --- stopping ------------------------------------------------------------------------

TEST(PeriodicErrorTrial, StoppingKeepsTheResultsOfTheUninterruptedRun) {
  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  Random31Generator full_generator;
  const TrialRun full =
      RunTrial(s.information(), s.code_sequence(), 30, 4, 9, 40, kDefaultCode, full_generator);

  Random31Generator generator;
  std::vector<TrialResult> results;
  const Checked<TrialOutcome> outcome =
      PeriodicErrorTrial(s.information(), s.code_sequence(), 30, 4, 9, 40, CodeOf(kDefaultCode),
                         generator, [&results](const TrialResult& r) {
                           results.push_back(r);
                           // The result is stored before the answer is given, so the third call
                           // returns false with three results kept, those for counts 4, 5 and 6.
                           return results.size() < 3;
                         });
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, TrialOutcome::kStopped);
  // Both runs start from a default generator, so the stopped one must match the beginning of the
  // full one, result by result.
  EXPECT_EQ(results, std::vector<TrialResult>(full.results.begin(), full.results.begin() + 3));
}

TEST(PeriodicErrorTrial, ProgressCountsTrialsAndCanStopWithinACount) {
  const TrialSequences s = *PrepareTrialSequences("EXAMPLE", CodeOf(kDefaultCode));
  Random31Generator generator;
  std::vector<TrialResult> results;
  std::int64_t last_done = 0;
  const Checked<TrialOutcome> outcome = PeriodicErrorTrial(
      s.information(), s.code_sequence(), 30, 0, 13, 100, CodeOf(kDefaultCode), generator,
      [&results](const TrialResult& r) {
        results.push_back(r);
        return true;
      },
      [&last_done](std::int64_t done, std::int64_t total) {
        // 14 counts of 100 trials each. The total covers the whole run, not just the current
        // count.
        EXPECT_EQ(total, 1400);
        // Each trial reports once and in order, without jumps, even where trials are decoded
        // together.
        EXPECT_EQ(done, last_done + 1);
        last_done = done;
        // Returns false at 150, which is 50 trials into count 1.
        return done < 150;
      });
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, TrialOutcome::kStopped);
  EXPECT_EQ(last_done, 150);
  // Only count 0 had its 100 trials complete. The half-finished count 1 gives no result, as a
  // percentage from 50 trials would pass for a full one.
  EXPECT_EQ(results, (std::vector<TrialResult>{{0, 30, 100, 100, 100}}));
}

}  // namespace
}  // namespace viterbi
