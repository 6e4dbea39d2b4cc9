/*
 * Checks SimulateBer against a slow frame-by-frame reference, against itself under other thread
 * counts and splits of the work, against counts pinned for one seed, and against theory. Tests
 * fill a CodedSettings and pass it through RunCoded, mostly by way of Simulate, which collects the
 * reported points. Noise is keyed by seed, point and frame number, so runs of the same settings
 * are compared for equal counts, while theory is met within confidence intervals and margins. The
 * last tests watch the callbacks: their thread, their order and what a cancel leaves behind.
 */
#include "analyses/ber_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analyses/awgn_channel.h"
#include "analyses/ber_bounds.h"
#include "analyses/ber_chain.h"
#include "analyses/ber_frames.h"
#include "analyses/ber_plan.h"
#include "analyses/code_properties.h"
#include "analyses/known_codes.h"
#include "engine/puncturing.h"
#include "engine/soft_decoding.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {

// Stands outside the unnamed namespace so that argument-dependent lookup finds it from gtest and
// from the == of std::vector. The doubles are compared exactly, since equal settings have to give
// the same point bit for bit.
bool operator==(const BerPoint& a, const BerPoint& b) {
  return a.ebn0_db == b.ebn0_db && a.key == b.key && a.counts == b.counts;
}

std::ostream& operator<<(std::ostream& os, const ErrorCount& c) {
  return os << "{frames " << c.frames << ", frame errors " << c.frame_errors << ", bits " << c.bits
            << ", bit errors " << c.bit_errors << ", squares " << c.error_squares << "}";
}

std::ostream& operator<<(std::ostream& os, const BerPoint& p) {
  os << p.ebn0_db << " dB:";
  for (const auto& [d, c] : p.counts) {
    os << " " << DecisionName(d) << " " << c;
  }
  return os;
}

namespace {

// The octal digits alone do not fix the row's length, so k does: 133 is 001 011 011 in binary, of
// which the last seven digits make a row for k = 7.
CodeRows Octal(std::size_t k, const char* a, const char* b, const char* c,
               std::optional<MatrixRows> p = std::nullopt) {
  return {{RowFromOctal(a, k), RowFromOctal(b, k), RowFromOctal(c, k)}, std::move(p)};
}

const CodeRows kK7 = Octal(7, "133", "145", "175");
const std::vector<Decision> kAllDecisions = {Decision::kUncoded, Decision::kHard, Decision::kSoft3,
                                             Decision::kSoft};

// The settings with the code as typed, as a window or viterbi-cli holds them.
struct CodedSettings : BerSettings {
  CodeRows code;
};

BerOutcome RunCoded(const CodedSettings& s, const BerCallbacks& callbacks) {
  const Checked<BerRun> run = AcceptBerRun(*MakeCode(s.code), s);
  if (!run) {
    ADD_FAILURE() << run.refusal();
    return BerOutcome::kCancelled;
  }
  return SimulateBer(*run, callbacks);
}

// Points are kept in the order they are reported. No progress callback is passed, so nothing here
// can cancel the run, and an outcome other than `expected` fails the test but still returns the
// points gathered so far.
std::vector<BerPoint> Simulate(const CodedSettings& settings,
                               BerOutcome expected = BerOutcome::kDone) {
  std::vector<BerPoint> points;
  const BerOutcome outcome =
      RunCoded(settings, {.point_finished = [&](const BerPoint& p) { points.push_back(p); }});
  EXPECT_EQ(outcome, expected);
  return points;
}

// The reference points into `point`, so it must not outlive it. If the decision is missing, the
// test is marked as failed and a static count is returned, which lets the caller's expression
// finish.
const ErrorCount& CountOf(const BerPoint& point, Decision decision) {
  for (const auto& [d, count] : point.counts) {
    if (d == decision) {
      return count;
    }
  }
  ADD_FAILURE() << "no count for " << DecisionName(decision);
  static const ErrorCount kNone;
  return kNone;
}

// --- Against a plain reference of the documented chain ---

// Frame by frame on one thread with the engine's encoder, quantiser, reference
// decoders and its Depuncture to find the deleted positions; the noise is the
// chain's (tested on its own in ber_chain_test.cpp).
std::vector<ErrorCount> ReferencePoint(const CodedSettings& s, double ebn0_db) {
  const std::int64_t key = PointKey(ebn0_db);
  const CodeRate rate = testing::CodeOf(s.code).Rate();
  // Eb is the energy of an information bit, so a lower code rate means more noise per sent bit: at
  // 0 dB, rate 1/3 gives sigma sqrt(1.5), about 1.22, against 0.71 for uncoded bits.
  const double sigma = NoiseSigma(ebn0_db, static_cast<double>(rate.numerator) / rate.denominator);
  const MatrixRows& g = s.code.generator;
  // The encoder's tail adds one step per memory place, that is the row length less one: 101
  // information bits with rows of three digits make 103 steps.
  const std::size_t steps = s.frame_length + g.row1.size() - 1;
  std::vector<ErrorCount> counts(s.decisions.size());
  // Takes bits from 64-bit words, lowest bit first, and drops what is left of the last word: 100
  // bits use two words and leave 28 bits unused. The simulation has to draw in the same way, or
  // information and noise would differ from here on.
  const auto draw = [](ChannelNoise& noise, std::uint64_t length) {
    std::vector<std::uint8_t> bits;
    std::uint64_t word = 0;
    for (std::uint64_t i = 0; i < length; ++i) {
      word = i % 64 == 0 ? noise.NextBits() : word >> 1;
      bits.push_back(word & 1);
    }
    return bits;
  };
  // A bit the decoder did not deliver counts as an error, so a decoded string that is too short
  // cannot look better than it is. Surplus decoded bits are ignored.
  const auto errors_of = [&](const std::vector<std::uint8_t>& sent, const BitString& decoded) {
    std::uint64_t errors = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      errors += i >= decoded.size() || decoded[i] != static_cast<char>('0' + sent[i]);
    }
    return errors;
  };
  // Whole frames only: with max_bits = 300 * 64 + 7 the division gives 300, and the 7 bits over
  // start no further frame.
  for (std::uint64_t frame = 0; frame < s.max_bits / s.frame_length; ++frame) {
    ChannelNoise noise(s.seed, key, frame);
    // The information bits come from the generator before the noise does. Swapping the two would
    // change both and break the match with the simulation.
    const std::vector<std::uint8_t> information = draw(noise, s.frame_length);
    BitString information_text;
    for (const std::uint8_t b : information) {
      information_text += static_cast<char>('0' + b);
    }
    const BitString code_word = Encode(information_text, s.code);
    std::vector<std::uint8_t> code_bits;
    for (const char c : code_word) {
      code_bits.push_back(c == '1');
    }
    std::vector<float> received;
    GaussianBlock block;
    TransmitBpskFast(code_bits, static_cast<float>(sigma), noise, block, received);
    BitString hard;
    for (const float r : received) {
      hard += static_cast<char>('0' + HardDecision(r));
    }
    BitString places(3 * steps, '0');
    if (s.code.Punctured()) {
      const MatrixRows& p = *s.code.puncturing;
      // A word of zeros as long as the code word goes in, so a '2' in the result marks a deleted
      // position and anything else a sent one. The received values play no part in this.
      places = Depuncture(BitString(code_word.size(), '0'), p.row1, p.row2, p.row3);
      // The length Depuncture returns need not be that of the trellis when deleted positions stand
      // at the end. What is lacking up to 3 * steps is marked as deleted, and a surplus is cut
      // off.
      places.resize(3 * steps, '2');
    }
    // Zero is the erasure: it speaks for neither bit value. The quantiser's levels are odd, from
    // -7 to 7, so in soft3 a zero cannot be mistaken for a received value.
    std::vector<float> soft(3 * steps, 0.0f);
    std::vector<std::int8_t> soft3(3 * steps, 0);
    // `i` runs over all positions of the trellis and `next` over the received values, so `next`
    // moves on at sent positions alone. The pattern 11, 10, 01 sends four of every six positions,
    // so six steps of `i` use up four values.
    for (std::size_t i = 0, next = 0; i < places.size(); ++i) {
      if (places[i] != '2') {
        soft[i] = received[next];
        soft3[i] = QuantiseSoft3(received[next], Soft3Step(sigma));
        ++next;
      }
    }

    bool all_reached = true;
    for (std::size_t k = 0; k < s.decisions.size(); ++k) {
      std::uint64_t e = 0;
      switch (s.decisions[k]) {
        case Decision::kUncoded: {
          // Uncoded transmission has a noise stream of its own, 2^63 frames away from the coded
          // one. Asking for kUncoded therefore leaves the noise of the coded decisions as it was.
          ChannelNoise own(s.seed, key, frame + (std::uint64_t{1} << 63));
          const std::vector<std::uint8_t> bits = draw(own, s.frame_length);
          std::vector<float> values;
          // Rate 1, since an uncoded bit carries its whole Eb itself; the sigma of the coded bits
          // would be too large here.
          TransmitBpskFast(bits, static_cast<float>(NoiseSigma(ebn0_db, 1.0)), own, block, values);
          for (std::size_t i = 0; i < bits.size(); ++i) {
            e += HardDecision(values[i]) != bits[i];
          }
          break;
        }
        case Decision::kHard:
          // The hard decoder gets the received word as it is, together with the punctured code.
          // The two soft decoders below work on the unpunctured generator instead, with zeros at
          // the deleted positions.
          e = errors_of(information, Decode(hard, s.code).information);
          break;
        case Decision::kSoft3:
          e = errors_of(information, *SoftViterbiDecodeReference(soft3, *MakeCode(g)));
          break;
        case Decision::kSoft:
          e = errors_of(information, *SoftViterbiDecodeUnquantisedReference(soft, *MakeCode(g)));
          break;
      }
      ErrorCount& c = counts[k];
      // Five wrong bits in a frame of 64 add {1, 1, 64, 5, 25}. The squares are summed per frame
      // and cannot be rebuilt from the totals afterwards.
      c += ErrorCount{1, e > 0 ? 1u : 0u, s.frame_length, e, e * e};
      // One decision below the target keeps the point going for all of them, so the decisions of a
      // point share the same number of frames, and those that err more collect far more errors
      // than asked for.
      all_reached = all_reached && c.bit_errors >= s.error_target;
    }
    // The stop is tested after a whole frame has been counted for every decision; frame + 1 is the
    // number of frames done so far.
    if (all_reached && frame + 1 >= kMinBerFrames) {
      break;
    }
  }
  return counts;
}

// A target the first frame reaches still takes kMinBerFrames frames; fewer
// only when max_bits allows fewer.
TEST(SimulateBer, APointTakesAtLeastTheLeastFrames) {
  CodedSettings settings;
  settings.code = {testing::kDefaultG};
  settings.ebn0_from_db = -2;
  settings.ebn0_to_db = -2;
  settings.frame_length = 500;
  // A target of one error is met almost at once at -2 dB, so the stop is left to the minimum
  // number of frames.
  settings.error_target = 1;
  settings.threads = 2;
  const std::vector<BerPoint> points = Simulate(settings);
  ASSERT_EQ(points.size(), 1u);
  for (const auto& [d, count] : points.front().counts) {
    EXPECT_EQ(count.frames, kMinBerFrames) << DecisionName(d);
    EXPECT_GT(count.frame_errors, kMinBerFrames / 2) << DecisionName(d);
  }
  // 1501 bits hold three whole frames of 500, and the odd bit must not start a fourth. The limit
  // of max_bits wins over the minimum number of frames.
  settings.max_bits = 3 * settings.frame_length + 1;
  const std::vector<BerPoint> short_run = Simulate(settings);
  ASSERT_EQ(short_run.size(), 1u);
  for (const auto& [d, count] : short_run.front().counts) {
    EXPECT_EQ(count.frames, 3u) << DecisionName(d);
  }
}

// high_point_at_max_bits says that the 5 dB point is expected to use up its 300 frames before the
// target is met. False merely leaves that check out; it does not claim an earlier stop.
struct ReferenceCase {
  const char* name;
  CodeRows code;
  std::uint64_t frame_length;
  bool high_point_at_max_bits;
};

std::ostream& operator<<(std::ostream& os, const ReferenceCase& c) {
  return os << c.name;
}

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, SameCountsAsThePlainChain) {
  CodedSettings settings;
  settings.code = GetParam().code;
  settings.frame_length = GetParam().frame_length;
  settings.ebn0_from_db = 1.0;
  settings.ebn0_to_db = 5.0;
  settings.ebn0_step_db = 2.0;
  settings.error_target = 40;
  settings.max_bits = 300 * settings.frame_length + 7;
  settings.seed = 12345;
  // Deliberately a mixed order, because the counts of a point must come back in the order asked
  // for, and the reference counts are matched to them by position.
  settings.decisions = {Decision::kSoft, Decision::kUncoded, Decision::kSoft3, Decision::kHard};
  settings.threads = 2;
  const std::vector<BerPoint> points = Simulate(settings);
  ASSERT_EQ(points.size(), 3u);
  for (const BerPoint& point : points) {
    SCOPED_TRACE(point.ebn0_db);
    const std::vector<ErrorCount> reference = ReferencePoint(settings, point.ebn0_db);
    // Must hold before the loop below indexes both lists with the same k.
    ASSERT_EQ(point.counts.size(), reference.size());
    for (std::size_t k = 0; k < reference.size(); ++k) {
      EXPECT_EQ(point.counts[k].first, settings.decisions[k]);
      EXPECT_EQ(point.counts[k].second, reference[k]) << DecisionName(settings.decisions[k]);
    }
  }
  // The low point stopped at the target; the high one of a weak code at max_bits.
  for (const auto& [d, count] : points.front().counts) {
    // At least the target and usually more, since the last frame is counted whole and the point
    // waits for the slowest decision.
    EXPECT_GE(count.bit_errors, settings.error_target) << DecisionName(d);
  }
  if (GetParam().high_point_at_max_bits) {
    EXPECT_EQ(CountOf(points.back(), Decision::kSoft).frames, 300u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReferenceTest,
    ::testing::Values(ReferenceCase{"Plain", {testing::kSmallG}, 64, true},
                      ReferenceCase{"DefaultCode", {testing::kDefaultG}, 37, true},
                      ReferenceCase{
                          "Punctured", {testing::kSmallG, MatrixRows{"11", "10", "01"}}, 50, false},
                      // Frames side by side and in float lanes, with erasures.
                      ReferenceCase{"PuncturedDefaultCode",
                                    {testing::kDefaultG, MatrixRows{"11", "10", "01"}},
                                    45,
                                    false},
                      // L + m = 103 ends in column 0; column 1 deletes everything.
                      ReferenceCase{"PuncturedEmptyColumn",
                                    {testing::kSmallG, MatrixRows{"101", "100", "100"}},
                                    101,
                                    false},
                      // The same with frames in lanes: the hard decoder takes
                      // more steps than L + m, so hard decisions stay out of
                      // the byte lanes.
                      ReferenceCase{"PuncturedEmptyColumnInLanes",
                                    {testing::kDefaultG, MatrixRows{"101", "100", "100"}},
                                    98,
                                    false}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
      // gtest puts this name into the test's name, so it has to be unique in the suite and made of
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

// --- Reproducibility ---

class Reproducibility : public ::testing::Test {
 protected:
  // Five points, from 0 to 4 dB, of at most 200'000 / 200 = 1000 frames each. Tests below rely on
  // these numbers: on five points, and on index 2 being 2 dB.
  static CodedSettings Settings() {
    CodedSettings settings;
    settings.code = {testing::kDefaultG, MatrixRows{"11", "10", "01"}};
    settings.ebn0_from_db = 0.0;
    settings.ebn0_to_db = 4.0;
    settings.ebn0_step_db = 1.0;
    settings.frame_length = 200;
    settings.error_target = 60;
    settings.max_bits = 200'000;
    settings.decisions = kAllDecisions;
    return settings;
  }
};

TEST_F(Reproducibility, SameCountsWhateverTheThreads) {
  CodedSettings settings = Settings();
  settings.threads = 1;
  // The run on one thread is the yardstick. More threads may compute frames in another order or
  // beyond the end, but the point must still stop at the same frame.
  const std::vector<BerPoint> one = Simulate(settings);
  ASSERT_EQ(one.size(), 5u);
  for (const unsigned threads : {2u, 3u, 0u}) {
    settings.threads = threads;
    EXPECT_EQ(Simulate(settings), one) << threads << " threads";
  }
}

// As a browser's Web Workers run it: each worker its own BerFrames, taking
// ranges of frames that end anywhere in a group, finished out of order and
// counted in frame order, beyond the stopping frame too.
TEST_F(Reproducibility, FramesInRangesOfAnyWorkerCountAlike) {
  const CodedSettings settings = Settings();
  const std::vector<BerPoint> expected = Simulate(settings);
  const Checked<BerRun> run = AcceptBerRun(*MakeCode(settings.code), settings);
  ASSERT_TRUE(run);
  const BerPlan plan = PlanBerRun(*run);
  // `errors` is a table with one row per frame and one entry per decision, so frame f of a range
  // starts at f * stride.
  const std::size_t stride = plan.decisions.size();
  // Empty until first used, then kept for later ranges and points, so a worker also shows that
  // nothing from its earlier frames leaks into new ones.
  std::vector<std::optional<BerFrames>> workers(3);
  for (std::size_t p = 0; p < run->points().size(); ++p) {
    const double ebn0 = run->points()[p];
    const BerChannel channel = ChannelOfPoint(plan, ebn0);
    BerPointCount count(plan, ebn0);
    std::uint64_t first = 0;
    // The range lengths run 7, 12, 17, 9, 14, 6 and so on through every length from 5 to 17 before
    // they repeat, so the ends of ranges fall at changing places within a group.
    for (std::size_t range = 7; !count.Stopped(); range = range % 13 + 5) {
      // Two ranges by two workers, the later one finished first.
      std::vector<std::uint64_t> errors[2];
      for (int half : {1, 0}) {
        const std::uint64_t from = first + half * range;
        // The two halves of a round give quotients that differ by one, so with three workers they
        // go to two different ones.
        std::optional<BerFrames>& worker = workers[(from / range) % workers.size()];
        if (!worker) {
          worker.emplace(plan);
        }
        errors[half].resize(range * stride);
        for (std::uint64_t f = 0; f < range; f += plan.group) {
          // The last run of a range may be shorter than a group: with a group of 8, a range of 17
          // would be run as 8, 8 and 1 frames.
          const std::size_t n = std::min<std::uint64_t>(plan.group, range - f);
          worker->Run(channel, from + f, n, errors[half].data() + f * stride);
        }
      }
      // The first range is counted first although it was computed last, because the stopping frame
      // is found by adding up in frame order. If the point stops within it, the second range is
      // still handed over and must change nothing.
      count.Count(errors[0].data(), range);
      count.Count(errors[1].data(), range);
      first += 2 * range;
    }
    EXPECT_EQ(count.point(), expected[p]);
  }
}

TEST_F(Reproducibility, APointDependsOnItselfNotOnTheRun) {
  const CodedSettings settings = Settings();
  const std::vector<BerPoint> all = Simulate(settings);
  CodedSettings single = settings;
  // Equal ends give a sweep of one point. It must match the third of the full sweep, key and
  // counts alike, so the noise of a point may not depend on its place in the sweep or on the
  // points before it.
  single.ebn0_from_db = single.ebn0_to_db = 2.0;
  const std::vector<BerPoint> alone = Simulate(single);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0], all[2]);
}

TEST_F(Reproducibility, SeedsDiffer) {
  CodedSettings settings = Settings();
  const std::vector<BerPoint> first = Simulate(settings);
  // The first run keeps the default seed, so the test relies on that one not being 2.
  settings.seed = 2;
  const std::vector<BerPoint> second = Simulate(settings);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Uncoded bits still err often at 4 dB, so equal counts from two seeds would be a rare
    // accident. A coded decision could have no errors under either seed and so be equal there.
    EXPECT_NE(CountOf(first[i], Decision::kUncoded), CountOf(second[i], Decision::kUncoded))
        << first[i];
  }
  // The coded decisions at the lowest point, where every one has errors.
  EXPECT_NE(CountOf(first[0], Decision::kSoft), CountOf(second[0], Decision::kSoft));
  EXPECT_NE(CountOf(first[0], Decision::kHard), CountOf(second[0], Decision::kHard));
}

TEST_F(Reproducibility, ADecisionGivenTwiceCountsOnce) {
  CodedSettings settings = Settings();
  settings.ebn0_to_db = 1.0;
  // The second kHard is to be dropped, and the first keeps its place before kUncoded. Were it
  // counted again, the entry would appear twice or hold doubled counts.
  settings.decisions = {Decision::kHard, Decision::kUncoded, Decision::kHard};
  const std::vector<BerPoint> points = Simulate(settings);
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(points[0].counts.size(), 2u);
  EXPECT_EQ(points[0].counts[0].first, Decision::kHard);
  EXPECT_EQ(points[0].counts[1].first, Decision::kUncoded);
}

// --- Counts pinned for a seed ---

// The counts these settings gave when the simulation decoded one frame at a
// time; a faster decoding must keep them, point by point and decision by decision.
struct PinnedPoint {
  double ebn0_db;
  std::vector<ErrorCount> counts;  // {frames, frame errors, bits, bit errors, squares}
};

// The tables are read by position: counts[k] of a point belongs to decisions[k]. They hold for the
// seed set in the test below, so another seed, or any change to the order in which bits and noise
// are drawn, makes them useless.
struct PinnedCase {
  const char* name;
  CodeRows code;
  double from, to, step;
  std::uint64_t frame_length, error_target, max_bits;
  std::vector<Decision> decisions;
  std::vector<PinnedPoint> points;
};

std::ostream& operator<<(std::ostream& os, const PinnedCase& c) {
  return os << c.name;
}

class PinnedTest : public ::testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedTest, SameCountsAsBefore) {
  const PinnedCase& c = GetParam();
  CodedSettings settings;
  settings.code = c.code;
  settings.ebn0_from_db = c.from;
  settings.ebn0_to_db = c.to;
  settings.ebn0_step_db = c.step;
  settings.frame_length = c.frame_length;
  settings.error_target = c.error_target;
  settings.max_bits = c.max_bits;
  settings.seed = 2027;
  settings.decisions = c.decisions;
  // Both thread counts are held against the same table, so a mismatch with two threads alone
  // points to the sharing of work and not to the decoding.
  for (const unsigned threads : {1u, 2u}) {
    settings.threads = threads;
    const std::vector<BerPoint> points = Simulate(settings);
    ASSERT_EQ(points.size(), c.points.size()) << threads << " threads";
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Exact comparison works because the points used, such as 2.5 and 4, and the steps of 1 and
      // 1.5 have exact binary forms.
      EXPECT_EQ(points[i].ebn0_db, c.points[i].ebn0_db);
      ASSERT_EQ(points[i].counts.size(), c.points[i].counts.size());
      for (std::size_t k = 0; k < c.decisions.size(); ++k) {
        EXPECT_EQ(points[i].counts[k].second, c.points[i].counts[k])
            << threads << " threads, " << points[i].ebn0_db << " dB, "
            << DecisionName(c.decisions[k]);
      }
    }
  }
}

const std::vector<Decision> kCoded = {Decision::kHard, Decision::kSoft3, Decision::kSoft};
const CodeRows kK7Standard = Octal(7, "133", "171", "165");

// The rows can be checked by hand. For KSeven at 1 dB, 39 frames of 203 bits are 7917 bits, and
// the point ran until the soft decision, the last to get there, had 67 errors for a target of 60.
// At 4 dB the target is not met, and 120'000 / 203 allows 591 frames or 119973 bits.
INSTANTIATE_TEST_SUITE_P(
    Codes, PinnedTest,
    ::testing::Values(
        PinnedCase{"KSeven",
                   kK7Standard,
                   1.0,
                   4.0,
                   1.5,
                   203,
                   60,
                   120'000,
                   kAllDecisions,
                   {{1.0,
                     {{39, 39, 7917, 433, 5231},
                      {39, 37, 7917, 1080, 44818},
                      {39, 17, 7917, 158, 2656},
                      {39, 10, 7917, 67, 781}}},
                    {2.5,
                     {{520, 520, 105560, 3099, 21619},
                      {520, 262, 105560, 2567, 40515},
                      {520, 20, 105560, 76, 382},
                      {520, 14, 105560, 60, 338}}},
                    {4.0,
                     {{591, 538, 119973, 1463, 5089},
                      {591, 34, 119973, 192, 1452},
                      {591, 0, 119973, 0, 0},
                      {591, 0, 119973, 0, 0}}}}},
        PinnedCase{"KSevenPunctured",
                   Octal(7, "133", "171", "165", MatrixRows{"11", "10", "01"}),
                   2.0,
                   5.0,
                   1.5,
                   203,
                   60,
                   120'000,
                   kCoded,
                   {{2.0, {{74, 57, 15022, 1505, 55531}, {74, 14, 15022, 159, 2543},
                           {74, 6, 15022, 68, 1038}}},
                    {3.5, {{591, 167, 119973, 1487, 20003}, {591, 1, 119973, 20, 400},
                           {591, 1, 119973, 20, 400}}},
                    {5.0, {{591, 12, 119973, 70, 592}, {591, 0, 119973, 0, 0},
                           {591, 0, 119973, 0, 0}}}}},
        PinnedCase{"KThree",
                   {testing::kSmallG},
                   1.0,
                   4.0,
                   1.5,
                   97,
                   60,
                   50'000,
                   {Decision::kHard, Decision::kSoft3},
                   {{1.0, {{11, 11, 1067, 180, 3384}, {11, 10, 1067, 62, 628}}},
                    {2.5, {{66, 56, 6402, 335, 2915}, {66, 21, 6402, 62, 250}}},
                    {4.0, {{515, 197, 49955, 541, 2173}, {515, 32, 49955, 54, 114}}}}},
        PinnedCase{"KTen",
                   {{"1011011011", "1100110101", "1110010111"}},
                   1.0,
                   3.0,
                   1.0,
                   150,
                   60,
                   60'000,
                   kCoded,
                   {{1.0, {{69, 64, 10350, 1966, 85068}, {69, 11, 10350, 84, 1080},
                           {69, 8, 10350, 63, 797}}},
                    {2.0, {{400, 175, 60000, 2866, 71870}, {400, 5, 60000, 20, 128},
                           {400, 4, 60000, 15, 71}}},
                    {3.0, {{400, 37, 60000, 391, 5985}, {400, 0, 60000, 0, 0},
                           {400, 0, 60000, 0, 0}}}}}),
    [](const ::testing::TestParamInfo<PinnedCase>& info) { return std::string(info.param.name); });

// --- Against theory ---

class UncodedTest : public ::testing::TestWithParam<double> {};

TEST_P(UncodedTest, WithinItsIntervalOfTheTheory) {
  CodedSettings settings;
  settings.code = {testing::kDefaultG};
  settings.ebn0_from_db = settings.ebn0_to_db = GetParam();
  settings.frame_length = 100;
  // With independent errors, 400 of them give a 95 % interval about 2 * 1.96 / sqrt(400), or 0.2
  // of the rate, wide. At 8 dB the theoretical rate is near 1.9e-4, so they take some 2.1 million
  // bits, which max_bits leaves room for.
  settings.error_target = 400;
  settings.max_bits = 4'000'000;
  settings.decisions = {Decision::kUncoded};
  const std::vector<BerPoint> points = Simulate(settings);
  ASSERT_EQ(points.size(), 1u);
  const ErrorCount& count = points[0].counts[0].second;
  const Interval interval = ConfidenceInterval95(count);
  const double theory = UncodedBpskBer(GetParam());
  EXPECT_LE(interval.low, theory) << count;
  EXPECT_GE(interval.high, theory) << count;
  // Without a limit on its width, an interval from a handful of errors would contain the theory
  // whatever the simulation did.
  EXPECT_LT(interval.high - interval.low, 0.3 * theory);
}

INSTANTIATE_TEST_SUITE_P(Points, UncodedTest, ::testing::Values(-2.0, 0.0, 3.0, 6.0, 8.0));

// The K = 7 rate-1/3 code: soft decisions around 1e-4, hard ones about 2 dB
// further on, run once for the tests below.
class KSevenCurves : public ::testing::Test {
 protected:
  // Runs before the first test of the suite and leaves both curves in static members, so the long
  // simulations are not repeated per test. The tests read them and must not change them.
  static void SetUpTestSuite() {
    CodedSettings settings;
    settings.code = kK7;
    settings.frame_length = 1000;
    settings.error_target = 150;
    settings.max_bits = 3'000'000;
    settings.ebn0_step_db = 0.5;
    settings.ebn0_from_db = 2.5;
    settings.ebn0_to_db = 3.5;
    settings.decisions = {Decision::kSoft};
    // Soft points are at 2.5, 3 and 3.5 dB, hard ones at 4.5, 5 and 5.5 dB. Each run asks for a
    // single decision, so counts[0] is the one meant throughout this suite.
    soft_ = new std::vector<BerPoint>(Simulate(settings));
    settings.ebn0_from_db = 4.5;
    settings.ebn0_to_db = 5.5;
    settings.decisions = {Decision::kHard};
    hard_ = new std::vector<BerPoint>(Simulate(settings));
  }
  static void TearDownTestSuite() {
    // The suite owns both vectors; deleting is fine even if the set-up did not get as far as
    // filling them, as the pointers start out null.
    delete soft_;
    delete hard_;
  }

  // Eb/N0 where the rate falls to `rate`, interpolated in log rate.
  static double Crossing(const std::vector<BerPoint>& points, double rate) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double a = BitErrorRate(points[i - 1].counts[0].second);
      const double b = BitErrorRate(points[i].counts[0].second);
      // The points must be in rising Eb/N0. A pair is used when the rate falls from at least
      // `rate` to below it, and b must be above 0 because its logarithm is taken next.
      if (a >= rate && b < rate && b > 0) {
        // With rates of 1e-3 at 3 dB and 1e-5 at 3.5 dB, the crossing of 1e-4 has t = ln 10 / ln
        // 100 = 0.5 and so lies at 3.25 dB. A straight line in the rates themselves would put it
        // much too far right.
        const double t = std::log(a / rate) / std::log(a / b);
        return points[i - 1].ebn0_db + t * (points[i].ebn0_db - points[i - 1].ebn0_db);
      }
    }
    ADD_FAILURE() << "no crossing of " << rate;
    return 0;
  }

  static std::vector<BerPoint>* soft_;
  static std::vector<BerPoint>* hard_;
};

std::vector<BerPoint>* KSevenCurves::soft_ = nullptr;
std::vector<BerPoint>* KSevenCurves::hard_ = nullptr;

TEST_F(KSevenCurves, SoftBeatsHardByAboutTwoDecibels) {
  ASSERT_EQ(soft_->size(), 3u);
  ASSERT_EQ(hard_->size(), 3u);
  // Both curves must pass through 1e-4 within their three points; otherwise Crossing reports a
  // failure and the gap means nothing.
  const double gap = Crossing(*hard_, 1e-4) - Crossing(*soft_, 1e-4);
  EXPECT_GE(gap, 1.5);
  EXPECT_LE(gap, 2.7);
}

TEST_F(KSevenCurves, BelowTheUnionBoundsAndNearThem) {
  // Returns nothing because ASSERT_EQ leaves a function by a plain return, which a lambda with a
  // result would not allow.
  const auto check = [](const std::vector<BerPoint>& points, bool hard) {
    std::vector<double> at;
    for (const BerPoint& p : points) {
      at.push_back(p.ebn0_db);
    }
    // Theory is computed at the simulated Eb/N0 values in the same order, so theory.points[i] and
    // points[i] belong together.
    const TheoryCurves theory = ComputeTheory(testing::CodeOf(kK7), at);
    ASSERT_EQ(theory.status, BoundsStatus::kBounds);
    // The upper two points, where the bounds are accurate. The bound tightens
    // as Eb/N0 grows: the middle point lies clearly below it, the top one is
    // not significantly above it.
    for (std::size_t i = 1; i < points.size(); ++i) {
      const TheoryPoint& t = theory.points[i];
      const double bound = hard ? t.hard_bound : t.soft_bound;
      EXPECT_TRUE(hard ? t.hard_accurate : t.soft_accurate);
      const ErrorCount& count = points[i].counts[0].second;
      const double rate = BitErrorRate(count);
      if (i == 1) {
        EXPECT_LT(rate, bound) << points[i];
      }
      // The low end of the interval is compared, not the rate: where the bound is tight, chance
      // may lift the measured rate slightly above it.
      EXPECT_LT(ConfidenceInterval95(count).low, bound) << points[i];
      // The check from the other side. A simulation with too little noise would lie under any
      // upper bound, so the rate must also stay within a factor of four of it.
      EXPECT_GT(rate, bound / 4) << points[i];
    }
  };
  check(*soft_, false);
  check(*hard_, true);
}

// Rate 2/3 from (171, 133): below the bound with c_d averaged over the two
// columns (clearly at 3.5 dB, within the interval at 4.5 dB where the bound is
// tight), and at 4.5 dB above that bound divided by the period once more.
TEST(PuncturedCode, BelowItsBoundAndAboveHalfOfIt) {
  CodedSettings settings;
  // The pattern sends 2 + 1 + 0 = 3 bits for every two information bits, hence rate 2/3. The row
  // 00 deletes all output of the third generator, so 165 contributes nothing to what is sent.
  settings.code = Octal(7, "171", "133", "165", MatrixRows{"11", "10", "00"});
  settings.frame_length = 1000;
  settings.error_target = 300;
  settings.max_bits = 10'000'000;
  settings.ebn0_from_db = 3.5;
  settings.ebn0_to_db = 4.5;
  settings.ebn0_step_db = 1.0;
  settings.decisions = {Decision::kSoft, Decision::kHard};
  const std::vector<BerPoint> points = Simulate(settings);
  ASSERT_EQ(points.size(), 2u);
  const TheoryCurves theory = ComputeTheory(testing::CodeOf(settings.code), {3.5, 4.5});
  ASSERT_EQ(theory.status, BoundsStatus::kBounds);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(theory.points[i].soft_accurate);
    const ErrorCount& soft = CountOf(points[i], Decision::kSoft);
    const double rate = BitErrorRate(soft);
    if (i == 0) {
      EXPECT_LT(rate, theory.points[i].soft_bound) << points[i];
    }
    EXPECT_LT(ConfidenceInterval95(soft).low, theory.points[i].soft_bound) << points[i];
    EXPECT_GT(rate, theory.points[i].soft_bound / 4) << points[i];
    // Hard decisions lose against soft ones here too.
    EXPECT_GT(BitErrorRate(CountOf(points[i], Decision::kHard)), 5 * rate);
  }
  // The pattern has two columns, so dividing by the period once more would halve the bound. The
  // measured rate lies above that half, which shows that the halved value would not be a bound at
  // all.
  EXPECT_GT(BitErrorRate(CountOf(points[1], Decision::kSoft)), theory.points[1].soft_bound / 2);
}

// --- Progress and cancel ---

TEST(SimulateBer, ProgressRisesOnTheCallingThread) {
  CodedSettings settings;
  settings.code = {testing::kDefaultG};
  settings.ebn0_from_db = 0;
  settings.ebn0_to_db = 3;
  settings.ebn0_step_db = 1;
  settings.error_target = 200;
  settings.max_bits = 300'000;
  settings.threads = 2;
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<double> shares;
  std::vector<double> finished;
  // The callbacks write to plain local variables without a lock. That is sound only if they run on
  // the calling thread, which is what this flag records.
  bool elsewhere = false;
  const BerOutcome outcome =
      RunCoded(settings, {.point_finished =
                              [&](const BerPoint& p) {
                                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                                finished.push_back(p.ebn0_db);
                              },
                          .progress =
                              [&](double share) {
                                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                                shares.push_back(share);
                                // True asks the simulation to go on; the cancel tests below return
                                // false.
                                return true;
                              }});
  EXPECT_EQ(outcome, BerOutcome::kDone);
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(finished, (std::vector<double>{0, 1, 2, 3}));
  ASSERT_FALSE(shares.empty());
  // Equal neighbours are allowed, so a share may be reported twice but may not fall back.
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_GE(shares.front(), 0.0);
  EXPECT_LE(shares.back(), 1.0);
}

TEST(SimulateBer, CancelKeepsTheFinishedPoints) {
  CodedSettings settings;
  settings.code = kK7;
  settings.ebn0_from_db = 0;
  settings.ebn0_to_db = 6;
  settings.ebn0_step_db = 1;
  settings.error_target = 100;
  settings.max_bits = kMaxBerBits;  // the high points would run for hours
  std::vector<BerPoint> finished;
  const BerOutcome outcome =
      RunCoded(settings, {.point_finished = [&](const BerPoint& p) { finished.push_back(p); },
                          .progress = [&](double) { return finished.size() < 2; }});
  // `progress` turns false once two points have been reported, so 0 and 1 dB are complete while
  // the work on 2 dB is given up without a report.
  EXPECT_EQ(outcome, BerOutcome::kCancelled);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[1].ebn0_db, 1.0);
  // The finished points are those of a run without a cancel.
  settings.ebn0_to_db = 1;
  // Except for the end of the sweep the settings are unchanged, so equality shows that the cancel
  // cut nothing from the points already reported.
  EXPECT_EQ(Simulate(settings), finished);
}

TEST(SimulateBer, CancelInsideAPointReportsNothing) {
  CodedSettings settings;
  settings.code = kK7;
  // At 8 dB this code errs so rarely that the single point is still far from its target or from
  // max_bits when the fifth progress call comes.
  settings.ebn0_from_db = settings.ebn0_to_db = 8;
  settings.max_bits = kMaxBerBits;
  int calls = 0;
  bool reported = false;
  EXPECT_EQ(RunCoded(settings, {.point_finished = [&](const BerPoint&) { reported = true; },
                                .progress = [&](double) { return ++calls < 5; }}),
            BerOutcome::kCancelled);
  EXPECT_FALSE(reported);
  // The fifth call gets false, since 5 < 5 does not hold. A higher count would mean that the
  // simulation went on asking after it had been told to stop.
  EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace viterbi
