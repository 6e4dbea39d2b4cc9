/*
 * Checks the frame and stream decoders for zero-tail, truncated and tail-biting frames against
 * slow references. The usual path is a random word, encoded and then disturbed by bit flips or
 * soft noise, decoded by the code under test and compared with an exhaustive search, a bit-by-bit
 * stream reference or the plain exact decoder. References that need branch costs get them through
 * a callback that fills the eight costs of one step, so hard, soft and float input share the same
 * search code. Words are compared bit for bit, so ties must fall the same way on both sides. Each
 * randomised test seeds its own generator, which makes its frames repeatable but dependent on the
 * order of the draws.
 */
#include "engine/termination.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/decoder_limits.h"
#include "engine/decoding.h"
#include "engine/detail/viterbi_core.h"
#include "engine/encoding.h"
#include "engine/soft_decoding.h"
#include "tests/support/terminated_brute_force.h"

namespace viterbi {
namespace {

using testing::BruteForceDecode;
using testing::StreamReference;
using testing::WordMetric;

// The two frame ends without a zero tail. Tail-biting needs at least m information bits, so loops
// over this array either skip shorter lengths or use lengths that suit every code they run.
constexpr Termination kFrameEnds[] = {Termination::kTruncated, Termination::kTailBiting};
// Both searches are run on truncated frames too, where the choice must not change the result.
constexpr TailBitingSearch kSearches[] = {TailBitingSearch::kEveryStartState,
                                          TailBitingSearch::kWrapAround};

// One code under test: three generator rows of K characters each, and optionally a puncturing
// matrix with one row per generator.
struct CodeCase {
  MatrixRows g;
  // Columns are the steps of one puncturing period and a 1 means the bit is sent. With {"11",
  // "10", "01"} two steps send 4 of their 6 code bits, hence rate 1/2; std::nullopt sends all
  // three bits of every step.
  std::optional<MatrixRows> p;
};

// Rows within a code have equal length K, and the memory m is K - 1, so m runs from 1 to 5 here.
// In the last code two outputs are constantly 0 and tell the decoder nothing, which leaves many
// words equally good and puts the tie rule to the test.
const CodeCase kCodes[] = {
    {{"11", "10", "01"}, std::nullopt},                              // K = 2
    {{"111", "101", "011"}, std::nullopt},                           // K = 3
    {{"1101", "1011", "1111"}, MatrixRows{"11", "10", "01"}},        // K = 4, rate 1/2
    {{"10011", "11101", "10111"}, std::nullopt},                     // K = 5
    {{"100111", "101011", "111101"}, MatrixRows{"1", "1", "0"}},     // K = 6, rate 1/2
    {{"1001", "0000", "0000"}, std::nullopt},                        // many ties
};

// Takes exactly one draw per bit. An extra or missing draw anywhere shifts all later words and
// errors of the same test.
BitString RandomBits(std::mt19937& random, std::size_t n) {
  BitString bits(n, '0');
  for (char& c : bits) {
    c = static_cast<char>('0' + random() % 2);
  }
  return bits;
}

// Label for failure messages, naming the frame end, generators, puncturing and length, since the
// loops run many combinations through the same expectation.
std::string Describe(const Code& code, Termination t, std::size_t steps) {
  return std::string(TerminationName(t)) + " G " + code.Generator().row1 + " " +
         code.Generator().row2 + " " + code.Generator().row3 + (code.Punctured() ? " P" : "") +
         " N " + std::to_string(steps);
}

TEST(TerminationNames, RoundTrip) {
  for (const Termination t :
       {Termination::kZeroTail, Termination::kTruncated, Termination::kTailBiting}) {
    EXPECT_EQ(TerminationFromName(TerminationName(t)), t);
  }
  EXPECT_EQ(TerminationFromName("tail-biting"), std::nullopt);
  // Only the zero tail adds steps: 10 information bits with memory 6 take 10 + 6 = 16 steps, while
  // a tail-biting frame stays at 10.
  EXPECT_EQ(FrameSteps(10, 6, Termination::kZeroTail), 16u);
  EXPECT_EQ(FrameSteps(10, 6, Termination::kTailBiting), 10u);
}

// Truncated: the zero-tail sequence without its tail. Tail-biting: the
// truncated sequence of the last m bits followed by the word, without the
// first m symbols.
TEST(EncodeTermination, LengthsAndStartStates) {
  std::mt19937 random(7);
  for (const CodeCase& c : kCodes) {
    const Code code = *MakeCode(c.g, c.p);
    const unsigned m = code.Memory();
    // Length m is the shortest word tail-biting accepts; 0 and 1 fall below it for every code with
    // m > 1.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{m}, std::size_t{13}}) {
      const BitString word = RandomBits(random, length);
      EXPECT_EQ(*Encode(word, code, Termination::kZeroTail), *Encode(word, code));
      const BitString tail = *Encode(word, code);
      const BitString truncated = *Encode(word, code, Termination::kTruncated);
      // The same generators without puncturing. Each step then yields exactly 3 code bits, so
      // steps can be cut off by index, which would not work on a punctured sequence.
      const Code plain = *MakeCode(c.g);
      EXPECT_EQ(*Encode(word, plain, Termination::kTruncated),
                Encode(word, plain)->substr(0, 3 * length));
      EXPECT_LE(truncated.size(), tail.size());
      // The tail-biting start state is made of the last m information bits, so a shorter word
      // cannot supply it and has to be refused.
      if (length < m) {
        const Checked<BitString> refused = Encode(word, code, Termination::kTailBiting);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.why().reason, RefusalReason::kTailBitingTooShort);
        continue;
      }
      // Prefixing the last m bits and dropping their 3 m code bits.
      const BitString primed = word.substr(length - m) + word;
      // With m = 2 and the word 1101, primed is 011101: its 6 steps give 18 code bits, and
      // dropping the first 3 * 2 leaves the 12 bits of the word, encoded from the state that its
      // own last bits 01 set up.
      EXPECT_EQ(*Encode(word, plain, Termination::kTailBiting),
                Encode(primed, plain, Termination::kTruncated)->substr(3 * m))
          << Describe(code, Termination::kTailBiting, length);
      // Both frame ends run the same number of steps, so puncturing must remove equally many bits
      // from each.
      EXPECT_EQ(Encode(word, code, Termination::kTailBiting)->size(), truncated.size());
    }
  }
  const Code k7 = *MakeCode(MatrixRows{"1011011", "1111001", "1100101"});
  EXPECT_EQ(*Encode("", k7, Termination::kTruncated), "");
  // This word is also too short for m = 6, so the expected reason pins the order of the checks:
  // characters first, then length.
  EXPECT_EQ(Encode("1x", k7, Termination::kTailBiting).why().reason,
            RefusalReason::kInformationCharacters);
  EXPECT_EQ(Encode("101", k7, Termination::kTailBiting).refusal(),
            "Ein Tail-Biting-Rahmen braucht mit K = 7 mindestens 6 Informationsbits, er hat 3.");
  // All ones: the tail-biting encoder starts and stays in the all-one state.
  std::string ones;
  for (int i = 0; i < 7; ++i) {
    ones += "100";
  }
  // In the all-one state the rows 111, 101 and 011 have 3, 2 and 2 taps on ones, so the parities
  // are 1, 0, 0 and every step sends 100.
  EXPECT_EQ(*Encode("1111111", *MakeCode(MatrixRows{"111", "101", "011"}), Termination::kTailBiting),
            ones);
}

// Hard decisions (punctured: with erasures) against every word.
TEST(DecodeTermination, HardMatchesBruteForce) {
  std::mt19937 random(11);
  int frames = 0;
  for (const CodeCase& c : kCodes) {
    const Code code = *MakeCode(c.g, c.p);
    const unsigned m = code.Memory();
    for (const Termination t : kFrameEnds) {
      for (std::size_t length = 0; length <= 10; ++length) {
        if (t == Termination::kTailBiting && length < m) {
          continue;
        }
        for (int trial = 0; trial < 6; ++trial) {
          BitString received = *Encode(RandomBits(random, length), code, t);
          for (char& bit : received) {
            // Flips about a quarter of the bits, enough that the best word is often not the one
            // sent. That is why the result is compared with the exhaustive search and not with the
            // sent word.
            if (random() % 4 == 0) {
              bit = bit == '0' ? '1' : '0';
            }
          }
          std::vector<std::uint8_t> symbols;
          PathMetric start_metric = 0;
          // Turns the received bits into one symbol per step, with punctured positions as
          // erasures, and returns the table of branch costs that belongs to those symbols.
          const detail::FastBranchMetrics& branch =
              detail::ReceivedSymbols(received, code, symbols, start_metric);
          ASSERT_EQ(symbols.size(), length);
          // Reads the cost of each 3-bit output h at step l from the table just obtained. The
          // search is thus checked with the same costs and units on both sides.
          const auto cost = [&](std::size_t l, std::array<std::int64_t, 8>& metric) {
            for (std::size_t h = 0; h < 8; ++h) {
              metric[h] = branch.full[h][symbols[l]];
            }
          };
          const auto best =
              BruteForceDecode<std::int64_t>(code.Table(), m, length, t, cost);
          for (const TailBitingSearch search : kSearches) {
            const Checked<Decoding> decoded = Decode(received, code, t, nullptr, search);
            ASSERT_TRUE(decoded) << decoded.refusal();
            EXPECT_EQ(decoded->information, best.information) << Describe(code, t, length);
            EXPECT_EQ(decoded->distance.Value(), static_cast<PathMetric>(best.metric));
            // A punctured code has erasures that cost half a bit error, so its distance is counted
            // in halves; best.metric is in the same unit as Value().
            EXPECT_EQ(decoded->distance.InHalfUnits(), code.Punctured());
            ++frames;
          }
        }
      }
    }
  }
  // Guards against loops that silently skip their work. Truncated frames give 6 codes * 11 lengths
  // * 6 trials * 2 searches = 792, and tail-biting ones, with 48 allowed code and length pairs,
  // another 576, together 1368.
  EXPECT_GT(frames, 1000);
}

// 3-bit soft values (many ties) and unquantised ones against every word.
TEST(DecodeTermination, SoftMatchesBruteForce) {
  std::mt19937 random(13);
  for (const CodeCase& c : kCodes) {
    // Puncturing is left out, so each step has exactly three values and step l starts at index 3 *
    // l.
    const Code code = *MakeCode(c.g);
    const unsigned m = code.Memory();
    for (const Termination t : kFrameEnds) {
      for (std::size_t length = 0; length <= 9; ++length) {
        if (t == Termination::kTailBiting && length < m) {
          continue;
        }
        for (int trial = 0; trial < 6; ++trial) {
          const BitString sent = *Encode(RandomBits(random, length), code, t);
          std::vector<std::int8_t> soft(sent.size());
          std::vector<float> values(sent.size());
          std::normal_distribution<float> noise(0.0F, 0.8F);
          for (std::size_t i = 0; i < sent.size(); ++i) {
            // A sent 0 gives 0 to 4, clamped to 3, and a sent 1 gives -4 to 0. The sign is never
            // wrong, but zeros carry no information and produce ties.
            const int level = (sent[i] == '0' ? 2 : -2) + static_cast<int>(random() % 5) - 2;
            soft[i] = static_cast<std::int8_t>(std::clamp(level, -4, 3));
            // Even trials use Gaussian noise around +1 or -1, where ties are very unlikely; odd
            // trials reuse the small integers, so the float decoder has to settle ties as well.
            values[i] = trial % 2 == 0 ? (sent[i] == '0' ? 1.0F : -1.0F) + noise(random)
                                       : static_cast<float>(soft[i]);
          }
          const auto soft_cost = [&](std::size_t l, std::array<std::int64_t, 8>& metric) {
            for (unsigned h = 0; h < 8; ++h) {
              metric[h] = 0;
              for (unsigned k = 0; k < 3; ++k) {
                const int y = soft[3 * l + k];
                // Bit k of h counts from the top, matching the order of the values. A positive y
                // speaks for 0 and is charged to a 1, a negative one the other way round. For h =
                // 101 and values 3, -2, -1 the cost is 3 + 2 + 0 = 5.
                metric[h] += ((h >> (2 - k)) & 1) ? std::max(y, 0) : std::max(-y, 0);
              }
            }
          };
          const auto float_cost = [&](std::size_t l, std::array<double, 8>& metric) {
            for (unsigned h = 0; h < 8; ++h) {
              // Adds only the values at positions where h has a 1. For h = 101 and 3, -2, -1 this
              // is 2, which is the soft cost 5 less 3; that difference is the same for all eight h
              // of a step, so words rank alike under both costs.
              metric[h] = (((h & 4) ? double{values[3 * l]} : 0.0) +
                           ((h & 2) ? double{values[3 * l + 1]} : 0.0)) +
                          ((h & 1) ? double{values[3 * l + 2]} : 0.0);
            }
          };
          const auto best_soft = BruteForceDecode<std::int64_t>(code.Table(), m, length, t, soft_cost);
          const auto best_float = BruteForceDecode<double>(code.Table(), m, length, t, float_cost);
          for (const TailBitingSearch search : kSearches) {
            const Checked<BitString> decoded = SoftDecodeFrame(soft, code, t, search);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(*decoded, best_soft.information) << Describe(code, t, length);
            // Recomputes the cost of the decoded word. If the words differ, this tells a different
            // choice among equals from a truly worse path.
            EXPECT_EQ(WordMetric<std::int64_t>(code.Table(), m, *decoded, t, soft_cost),
                      best_soft.metric);
            const Checked<BitString> unquantised =
                SoftDecodeFrameUnquantised(values, code, t, search);
            ASSERT_TRUE(unquantised);
            EXPECT_EQ(*unquantised, best_float.information) << Describe(code, t, length);
          }
        }
      }
    }
  }
}

// Longer frames, where kAuto takes the wrap-around decoder: error-free frames
// come back with distance 0, noisy ones agree with every start state tried.
TEST(DecodeTermination, LongFramesBothSearchesAgree) {
  std::mt19937 random(17);
  const Code k7 = *MakeCode(MatrixRows{"1011011", "1111001", "1100101"});
  const Code k7p = *MakeCode({"1011011", "1111001", "1100101"}, MatrixRows{"11", "10", "01"});
  for (const Code* code : {&k7, &k7p}) {
    // Length 6 is the memory of this code and so the shortest tail-biting frame; 7 is odd and ends
    // inside a puncturing period.
    for (const std::size_t length : {std::size_t{6}, std::size_t{7}, std::size_t{200}}) {
      for (const BitString& word : {BitString(length, '0'), BitString(length, '1'),
                                    RandomBits(random, length)}) {
        for (const Termination t : kFrameEnds) {
          BitString received = *Encode(word, *code, t);
          // Passes no search, so the default choice is tested here, before the same sequence is
          // disturbed for the two explicit searches. For 200 steps of the punctured code 400 bits
          // arrive, and the expected value is 600 - 400 = 200 half units.
          const Checked<Decoding> clean = Decode(received, *code, t);
          ASSERT_TRUE(clean);
          EXPECT_EQ(clean->information, word);
          // Each erasure costs half a bit error on every branch.
          EXPECT_EQ(clean->distance.Value(), 3 * length - received.size());
          for (char& bit : received) {
            if (random() % 12 == 0) {
              bit = bit == '0' ? '1' : '0';
            }
          }
          const Checked<Decoding> every =
              Decode(received, *code, t, nullptr, TailBitingSearch::kEveryStartState);
          const Checked<Decoding> wrap =
              Decode(received, *code, t, nullptr, TailBitingSearch::kWrapAround);
          EXPECT_EQ(every->information, wrap->information);
          EXPECT_EQ(every->distance, wrap->distance);
        }
      }
    }
  }
}

// The 8-bit kernels (every path this CPU runs) against the plain exact
// decoder: K = 2 .. 9, plain and punctured, odd and even lengths, noisy.
TEST(DecodeTermination, KernelsMatchTheExactDecoder) {
  std::mt19937 random(29);
  const MatrixRows generators[] = {{"11", "10", "01"},
                                   {"1101", "1011", "1111"},
                                   {"100111", "101011", "111101"},
                                   {"1011011", "1111001", "1100101"},
                                   {"101101111", "110110011", "111001001"}};
  for (const MatrixRows& g : generators) {
    for (const bool punctured : {false, true}) {
      const Code code = punctured ? *MakeCode(g, MatrixRows{"11", "10", "01"}) : *MakeCode(g);
      // The shortest length, 9, still exceeds the largest memory, 8 for K = 9, so no tail-biting
      // frame is refused.
      for (const std::size_t length : {std::size_t{9}, std::size_t{40}, std::size_t{301}}) {
        for (const Termination t : kFrameEnds) {
          BitString received = *Encode(RandomBits(random, length), code, t);
          for (char& bit : received) {
            if (random() % 7 == 0) {
              bit = bit == '0' ? '1' : '0';
            }
          }
          for (const TailBitingSearch search : kSearches) {
            ViterbiWorkspace reference;
            // Forces the plain decoder, whose result is the yardstick for every kernel below.
            reference.UseReferenceDecoder(true);
            const Checked<Decoding> expected = Decode(received, code, t, &reference, search);
            ASSERT_TRUE(expected);
            for (const AcsPath path : SupportedAcsPaths()) {
              // A new workspace for each path keeps buffers and settings of one kernel from
              // reaching the next.
              ViterbiWorkspace workspace;
              workspace.UseAcsPath(path);
              const Checked<Decoding> decoded = Decode(received, code, t, &workspace, search);
              EXPECT_EQ(decoded->information, expected->information)
                  << Describe(code, t, length) << " " << AcsPathName(path);
              EXPECT_EQ(decoded->distance, expected->distance);
            }
          }
        }
      }
    }
  }
}

TEST(DecodeTermination, ErasuresEverywhereGiveTheZeroWord) {
  const Code k5 = *MakeCode(MatrixRows{"10011", "11101", "10111"});
  const std::vector<std::int8_t> nothing(3 * 12, 0);
  const std::vector<float> nothing_float(3 * 12, 0.0F);
  for (const Termination t : kFrameEnds) {
    for (const TailBitingSearch search : kSearches) {
      // With all values 0 every word costs the same, so the result depends on the tie rule alone,
      // which has to lead to the zero word for each frame end and search.
      EXPECT_EQ(*SoftDecodeFrame(nothing, k5, t, search), std::string(12, '0'));
      EXPECT_EQ(*SoftDecodeFrameUnquantised(nothing_float, k5, t, search), std::string(12, '0'));
    }
  }
}

TEST(DecodeTermination, Refusals) {
  const Code k7 = *MakeCode(MatrixRows{"1011011", "1111001", "1100101"});
  // 15 bits are 5 steps, one fewer than the 6 that K = 7 needs; the 18 bits tried below are
  // exactly enough.
  const Checked<Decoding> short_frame = Decode(std::string(15, '0'), k7, Termination::kTailBiting);
  ASSERT_FALSE(short_frame);
  EXPECT_EQ(short_frame.why().reason, RefusalReason::kTailBitingTooShort);
  EXPECT_EQ(short_frame.why().steps, 5u);
  EXPECT_TRUE(Decode(std::string(18, '0'), k7, Termination::kTailBiting));
  // Four values hold one complete step, so one bit comes out, and the positive values make it 0.
  // As a tail-biting frame the same input is too short.
  EXPECT_EQ(*SoftDecodeFrame(std::vector<std::int8_t>(4, 1), k7, Termination::kTruncated), "0");
  EXPECT_EQ(SoftDecodeFrame(std::vector<std::int8_t>(4, 1), k7, Termination::kTailBiting)
                .why()
                .reason,
            RefusalReason::kTailBitingTooShort);
  // This matrix sends nothing, so the number of steps cannot be worked out from the received
  // length. The code itself can be built; decoding is what refuses it.
  const Code nothing = *MakeCode({"111", "101", "011"}, MatrixRows{"0", "0", "0"});
  EXPECT_EQ(Decode("1", nothing, Termination::kTruncated).why().reason,
            RefusalReason::kPuncturingWithoutOne);
  const Code k16 = *MakeCode(MatrixRows{"1000000000000001", "1000000000000011", "1000000000000111"});
  // 70000 steps exceed the decoder's limit for K = 16.
  EXPECT_EQ(Decode(std::string(3 * 70000, '0'), k16, Termination::kTailBiting).why().reason,
            RefusalReason::kDecoderTooLong);
}

// With D >= N the stream decoder is the whole-frame decoder; with smaller D
// the plain rule decoded afresh for every bit.
TEST(DecodeStream, MatchesWholeFrameAndReference) {
  std::mt19937 random(19);
  for (const CodeCase& c : kCodes) {
    const Code code = *MakeCode(c.g, c.p);
    const unsigned m = code.Memory();
    // Tail-biting is absent because the stream decoder refuses it.
    for (const Termination end : {Termination::kZeroTail, Termination::kTruncated}) {
      for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{30}}) {
        BitString received = *Encode(RandomBits(random, length), code, end);
        for (char& bit : received) {
          if (random() % 6 == 0) {
            bit = bit == '0' ? '1' : '0';
          }
        }
        // Includes the m tail steps for a zero tail, since D is measured against all steps and not
        // just the information bits.
        const std::size_t steps = FrameSteps(length, m, end);
        const Checked<Decoding> whole = Decode(received, code, end);
        ASSERT_TRUE(whole);
        EXPECT_EQ(DecodeStream(received, code, steps + 1, end)->information, whole->information);
        // D = N is the smallest depth that must equal the whole-frame result. An empty truncated
        // frame has N = 0, and as depth 0 is refused, 1 is used there.
        EXPECT_EQ(DecodeStream(received, code, std::max<std::size_t>(steps, 1), end)->information,
                  whole->information);
        std::vector<std::uint8_t> symbols;
        PathMetric start_metric = 0;
        const detail::FastBranchMetrics& branch =
            detail::ReceivedSymbols(received, code, symbols, start_metric);
        const auto cost = [&](std::size_t l, std::array<std::int64_t, 8>& metric) {
          for (std::size_t h = 0; h < 8; ++h) {
            metric[h] = branch.full[h][symbols[l]];
          }
        };
        // Runs from D = 1, where decisions are poorest and mistakes in the traceback offset show
        // most, up to 5 K. On the short frames many of these depths reach past the end.
        for (const std::size_t depth : {std::size_t{1}, std::size_t{2}, std::size_t{m},
                                        std::size_t{5 * (m + 1)}}) {
          EXPECT_EQ(DecodeStream(received, code, depth, end)->information,
                    StreamReference<std::int64_t>(code.Table(), m, symbols.size(), depth, end,
                                                  cost))
              << Describe(code, end, length) << " D " << depth;
        }
      }
    }
  }
}

TEST(DecodeStream, SoftMatchesWholeFrameAndReference) {
  std::mt19937 random(23);
  const Code code = *MakeCode(MatrixRows{"10011", "11101", "10111"});
  std::vector<std::int8_t> soft(3 * 40);
  std::vector<float> values(soft.size());
  for (std::size_t i = 0; i < soft.size(); ++i) {
    // Values from -4 to 3 without any encoded word behind them, since both sides must agree on
    // arbitrary input.
    soft[i] = static_cast<std::int8_t>(static_cast<int>(random() % 8) - 4);
    // The offset keeps every float away from 0, and multiples of 0.25 this small add up without
    // rounding, so ties are exact in both decoders.
    values[i] = static_cast<float>(soft[i]) + 0.25F;
  }
  for (const Termination end : {Termination::kZeroTail, Termination::kTruncated}) {
    // The 120 values are 40 steps, so D = 40 equals N for both ends; with a zero tail 4 of those
    // steps are the tail.
    EXPECT_EQ(*SoftDecodeStream(soft, code, 40, end), *SoftDecodeFrame(soft, code, end));
    EXPECT_EQ(*SoftDecodeStreamUnquantised(values, code, 40, end),
              *SoftDecodeFrameUnquantised(values, code, end));
    const auto cost = [&](std::size_t l, std::array<double, 8>& metric) {
      for (unsigned h = 0; h < 8; ++h) {
        metric[h] = (((h & 4) ? double{values[3 * l]} : 0.0) +
                     ((h & 2) ? double{values[3 * l + 1]} : 0.0)) +
                    ((h & 1) ? double{values[3 * l + 2]} : 0.0);
      }
    };
    for (const std::size_t depth : {std::size_t{1}, std::size_t{3}, std::size_t{9}}) {
      EXPECT_EQ(*SoftDecodeStreamUnquantised(values, code, depth, end),
                StreamReference<double>(code.Table(), code.Memory(), 40, depth, end, cost));
    }
  }
}

TEST(DecodeStream, Refusals) {
  const Code k16 = *MakeCode(MatrixRows{"1000000000000001", "1000000000000011", "1000000000000111"});
  const Checked<Decoding> zero = DecodeStream("000", k16, 0);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.why().reason, RefusalReason::kTracebackDepth);
  EXPECT_EQ(zero.refusal(),
            "Die Traceback-Tiefe muss mit K = 16 zwischen 1 und 65456 liegen, sie ist 0.");
  EXPECT_EQ(DecodeStream("000", k16, MaxDecoderSteps(16) + 1).why().reason,
            RefusalReason::kTracebackDepth);
  // The largest allowed depth is accepted even for a single step, so D may exceed the frame length
  // by far.
  EXPECT_TRUE(DecodeStream("000", k16, MaxDecoderSteps(16)));
  // A tail-biting frame starts in the state given by its last bits, which a stream has not yet
  // received when the first decisions are due.
  EXPECT_EQ(DecodeStream("000", k16, 5, Termination::kTailBiting).why().reason,
            RefusalReason::kStreamTailBiting);
  // The soft entry point must apply the same depth check as the hard one.
  EXPECT_EQ(SoftDecodeStream(std::vector<std::int8_t>(3, 1), k16, 0).why().reason,
            RefusalReason::kTracebackDepth);
}

}  // namespace
}  // namespace viterbi
