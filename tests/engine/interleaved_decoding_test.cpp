// Frames decoded side by side against the single-frame decoders, frame by
// frame, for K = 2 .. 16: every loop (32, 64, 128 states in registers, larger
// ones through memory), groups of 1 .. 4 frames (32 or 64 in byte lanes for
// int8 soft values, 1 .. 16 in float lanes for unquantised ones), tails, erasures, ties, values without a float's usual
// manners (infinities, NaN, -0, subnormals), and the groups that fall back to
// one frame after the other.
#include "engine/interleaved_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/detail/viterbi_core.h"
#include "engine/soft_decoding.h"
#include "engine/detail/viterbi_workspace.h"
#include "support/generator_matrices.h"
#include "support/rows_coding.h"
#include "support/sanitizer_build.h"

namespace viterbi {
namespace {

using testing::DrawRows;
using testing::Rows;

bool HasAvx2() {
  return detail::FastestAcsPath() == detail::AcsPath::kAvx2;
}

// How the frames of a group are drawn.
enum class Frames {
  kNoisy,      // code sequences, one character (value) in eight wrong
  kHalfWrong,  // code sequences, every other character (value) wrong: many ties
  kAllEqual,   // hard: all "0"; soft: all 0 (every branch costs the same)
  kAnyValue,   // hard: "0", "1", "2", "x"; soft: -128 .. 127 (no 8-bit metrics)
  kOneWide,    // soft: one frame of the group with values up to 127, the others 3-bit
  kUnequal,    // frames of different lengths
};

struct FramesCase {
  const char* name;
  Frames frames;
  Rows rows;
  bool punctured;
};

struct Param {
  FramesCase c;
  std::size_t k;
};

std::ostream& operator<<(std::ostream& os, const Param& p) {
  return os << p.c.name << " K = " << p.k;
}

const FramesCase kCases[] = {
    {"Noisy", Frames::kNoisy, Rows::kRandom, false},
    {"NoisyPunctured", Frames::kNoisy, Rows::kRandom, true},
    {"HalfWrong", Frames::kHalfWrong, Rows::kRandom, false},
    // Symbols 000 and 111 only, and all "0" rows: ties on most branches.
    {"IdenticalRows", Frames::kNoisy, Rows::kIdentical, false},
    {"ZeroRows", Frames::kHalfWrong, Rows::kZero, false},
    {"AllEqual", Frames::kAllEqual, Rows::kRandom, true},
    {"OddCharacters", Frames::kNoisy, Rows::kOdd, false},
    {"AnyValue", Frames::kAnyValue, Rows::kRandom, false},
    {"OneWide", Frames::kOneWide, Rows::kRandom, false},
    {"Unequal", Frames::kUnequal, Rows::kRandom, true},
};

// Frames of a call that run side by side, in groups of `grouping` of equal
// length: all of them for hard decisions; for soft values the groups whose
// largest magnitude times the ones of G (3K for other characters) is at most
// 127. A group of more than 4 that fails goes on in groups of 4.
std::size_t ExpectedSideBySide(const MatrixRows& g, const std::vector<std::size_t>& lengths,
                               const std::vector<int>& largest, std::size_t grouping = 4) {
  const std::size_t k = g.row1.size();
  if (!HasAvx2() || k < 6) {
    return 0;
  }
  int ones = 0;
  bool linear = true;
  for (const BitString* row : {&g.row1, &g.row2, &g.row3}) {
    for (const char c : *row) {
      ones += c == '1' ? 1 : 0;
      linear = linear && (c == '0' || c == '1');
    }
  }
  ones = linear ? ones : static_cast<int>(3 * k);
  std::size_t expected = 0;
  for (std::size_t first = 0; first < lengths.size(); first += grouping) {
    const std::size_t last = std::min(first + grouping, lengths.size());
    bool together = true;
    for (std::size_t f = first; f < last; ++f) {
      together = together && lengths[f] / 3 == lengths[first] / 3 &&
                 (largest.empty() || largest[f] * ones <= 127);
    }
    if (together) {
      expected += last - first;
    } else if (grouping > 4) {
      const auto from = static_cast<std::ptrdiff_t>(first);
      const auto to = static_cast<std::ptrdiff_t>(last);
      expected += ExpectedSideBySide(
          g, std::vector<std::size_t>(lengths.begin() + from, lengths.begin() + to),
          largest.empty() ? largest
                          : std::vector<int>(largest.begin() + from, largest.begin() + to));
    }
  }
  return expected;
}

// Every case for K = 2 ... 16. Under the sanitizers, K = 13 ... 16 (half of that
// build's engine test time) run three kinds of frames: erasures, characters other
// than 0 and 1, and unequal lengths; each K still runs its loops and traceback.
std::vector<Param> AllParams() {
  std::vector<Param> params;
  for (const FramesCase& c : kCases) {
    const std::string name = c.name;
    const bool large_ks = !testing::kSanitizerBuild || name == "NoisyPunctured" ||
                          name == "OddCharacters" || name == "Unequal";
    for (std::size_t k = 2; k <= (large_ks ? 16 : 12); ++k) {
      params.push_back({c, k});
    }
  }
  return params;
}

// The sent characters of random information with the tail, for `steps` steps.
BitString SentOfSteps(const CodeRows& rows, std::size_t steps, std::mt19937& rng) {
  const std::size_t m = rows.generator.row1.size() - 1;
  const BitString information = testing::RandomBits(steps > m ? steps - m : 0, rng);
  BitString sent = Encode(information, rows);
  if (steps <= m) {
    sent.assign(3 * steps, '0');  // too short for information: any characters
  }
  return sent;
}

// Hard-decision frames of one group: received characters as Decode takes them.
std::vector<BitString> HardFrames(Frames kind, const CodeRows& rows, std::size_t steps,
                                  std::size_t count, std::mt19937& rng) {
  std::vector<BitString> frames;
  for (std::size_t f = 0; f < count; ++f) {
    const std::size_t length = kind == Frames::kUnequal ? steps + f : steps;
    BitString r = SentOfSteps(rows, length, rng);
    for (std::size_t i = 0; i < r.size(); ++i) {
      char& c = r[i];
      switch (kind) {
        case Frames::kNoisy:
        case Frames::kOneWide:
        case Frames::kUnequal:
          c = rng() % 8 == 0 ? static_cast<char>(c ^ 1) : c;
          break;
        case Frames::kHalfWrong:
          c = i % 2 == 0 ? static_cast<char>(c ^ 1) : c;
          break;
        case Frames::kAllEqual:
          c = '0';
          break;
        case Frames::kAnyValue:
          c = "012x"[rng() % 4];
          break;
      }
    }
    frames.push_back(r);
  }
  return frames;
}

// Soft frames of one group: 3 values per step, 0 at punctured places.
std::vector<std::vector<std::int8_t>> SoftFrames(Frames kind, const CodeRows& rows,
                                                 std::size_t steps, std::size_t count,
                                                 std::mt19937& rng) {
  const CodeRows plain{rows.generator};
  std::vector<std::vector<std::int8_t>> frames;
  for (std::size_t f = 0; f < count; ++f) {
    const std::size_t length = kind == Frames::kUnequal ? steps + f : steps;
    const BitString sent = SentOfSteps(plain, length, rng);
    std::vector<std::int8_t> values(sent.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int sign = sent[i] == '1' ? -1 : 1;
      const int level = 2 * static_cast<int>(rng() % 4) + 1;  // 1, 3, 5, 7
      int y = sign * level;
      switch (kind) {
        case Frames::kNoisy:
        case Frames::kUnequal:
          y = rng() % 8 == 0 ? -y : y;
          break;
        case Frames::kHalfWrong:
          y = i % 2 == 0 ? -sign : sign;
          break;
        case Frames::kAllEqual:
          y = 0;
          break;
        case Frames::kAnyValue:
          y = static_cast<int>(rng() % 256) - 128;
          break;
        case Frames::kOneWide:
          y = f == count - 1 ? sign * 127 : y;
          break;
      }
      // Puncturing: every third value of rows 2 and 3 is not sent.
      if (rows.Punctured() && i % 3 != 0 && (i / 3) % 3 == 1) {
        y = 0;
      }
      values[i] = static_cast<std::int8_t>(y);
    }
    frames.push_back(values);
  }
  return frames;
}

// Unquantised frames of one group: 3 values per step, 0 at punctured places.
// kAnyValue mixes in infinities, NaN, -0, subnormals and values whose sums
// overflow.
std::vector<std::vector<float>> FloatFrames(Frames kind, const CodeRows& rows, std::size_t steps,
                                            std::size_t count, std::mt19937& rng) {
  const CodeRows plain{rows.generator};
  std::normal_distribution<float> noise(0.0f, 0.8f);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float odd_values[] = {kInf,  -kInf,  std::numeric_limits<float>::quiet_NaN(),
                              -0.0f, 1e-45f, -3e-39f,
                              3e38f, -3e38f, std::numeric_limits<float>::max()};
  std::vector<std::vector<float>> frames;
  for (std::size_t f = 0; f < count; ++f) {
    const std::size_t length = kind == Frames::kUnequal ? steps + f : steps;
    const BitString sent = SentOfSteps(plain, length, rng);
    std::vector<float> values(sent.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const float sign = sent[i] == '1' ? -1.0f : 1.0f;
      float y = sign + noise(rng);
      switch (kind) {
        case Frames::kNoisy:
        case Frames::kUnequal:
        case Frames::kOneWide:
          break;
        case Frames::kHalfWrong:
          y = i % 2 == 0 ? -sign : sign;
          break;
        case Frames::kAllEqual:
          y = 0.0f;
          break;
        case Frames::kAnyValue:
          y = rng() % 4 == 0 ? odd_values[rng() % std::size(odd_values)] : 1e30f * y;
          break;
      }
      if (rows.Punctured() && i % 3 != 0 && (i / 3) % 3 == 1) {
        y = 0.0f;
      }
      values[i] = y;
    }
    frames.push_back(values);
  }
  return frames;
}

// Frames of a call that run in float lanes when asked to (any K >= 4): four
// groups of 8 that go through their traceback together, of equal length.
std::size_t ExpectedInLanes(std::size_t k, const std::vector<std::size_t>& lengths) {
  if (!HasAvx2() || k < 4) {
    return 0;
  }
  std::size_t expected = 0;
  for (std::size_t first = 0; first < lengths.size(); first += 32) {
    const std::size_t last = std::min(first + 32, lengths.size());
    bool together = true;
    for (std::size_t f = first; f < last; ++f) {
      together = together && lengths[f] / 3 == lengths[first] / 3;
    }
    expected += together ? last - first : 0;
  }
  return expected;
}

// Step counts: around m (tails without information), then longer frames.
std::vector<std::size_t> StepCounts(std::size_t m) {
  return {0, 1, m - 1, m, m + 1, m + 2, m + 65, 257};
}

class InterleavedViterbiTest : public ::testing::TestWithParam<Param> {
 protected:
  // The case's rows for its K, with P where the case punctures; each test
  // seeds the generator with its own `salt`, so that it draws its own frames.
  CodeRows DrawCode(unsigned salt) {
    const FramesCase& c = GetParam().c;
    const std::size_t k = GetParam().k;
    rng_.seed(static_cast<unsigned>(salt * k + static_cast<unsigned>(c.frames)));
    CodeRows rows{DrawRows(c.rows, k, rng_)};
    if (c.punctured) {
      rows.puncturing = MatrixRows{"110", "101", "011"};
    }
    return rows;
  }

  std::mt19937 rng_;
};

TEST_P(InterleavedViterbiTest, HardSameAsSingleFrames) {
  const FramesCase& c = GetParam().c;
  const std::size_t k = GetParam().k;
  const CodeRows rows = DrawCode(100);
  std::mt19937& rng = rng_;
  const Code code = testing::CodeOf(rows);
  InterleavedViterbi decoder(code);
  ViterbiWorkspace workspace;
  for (const std::size_t steps : StepCounts(k - 1)) {
    // 1 .. 4 frames in one group; 7 frames in groups of 4 and 3.
    for (const std::size_t count : {1, 2, 3, 4, 7}) {
      SCOPED_TRACE(::testing::Message() << steps << " steps, " << count << " frames");
      const std::vector<BitString> frames = HardFrames(c.frames, rows, steps, count, rng);
      std::vector<BitString> decoded(count, "stale");
      decoder.SetGrouping(InterleavedViterbi::kMaxFrames, true);
      decoder.DecodeHard(frames, decoded);
      std::vector<std::size_t> lengths;
      for (const BitString& frame : frames) {
        lengths.push_back(3 * DecoderSteps(frame.size(), rows));
      }
      EXPECT_EQ(decoder.LastSideBySide(), ExpectedSideBySide(rows.generator, lengths, {}));
      for (std::size_t f = 0; f < count; ++f) {
        ASSERT_EQ(decoded[f], DecodeAccepted(frames[f], code, workspace).information)
            << "frame " << f;
      }
    }
  }
}

TEST_P(InterleavedViterbiTest, SoftSameAsSingleFrames) {
  const FramesCase& c = GetParam().c;
  const std::size_t k = GetParam().k;
  const CodeRows rows = DrawCode(200);
  std::mt19937& rng = rng_;
  const Code code = testing::CodeOf(CodeRows{rows.generator});
  InterleavedViterbi decoder(code);
  SoftViterbiDecoder single(code);
  // Groups of 4 side by side, of 32 in byte lanes and of 64 where this CPU
  // has them (their fallback groups of 4 inside; beyond K = 9 the wide
  // lanes' traceback gathers its decisions).
  std::vector<std::size_t> groupings = {InterleavedViterbi::kMaxFrames,
                                        InterleavedViterbi::kMaxSoftLanes};
  if (InterleavedViterbi::MaxSoftLanes() > InterleavedViterbi::kMaxSoftLanes) {
    groupings.push_back(InterleavedViterbi::MaxSoftLanes());
  }
  for (const std::size_t grouping : groupings) {
    std::vector<std::size_t> counts = {1, 2, 3, 4, 7};
    if (grouping >= InterleavedViterbi::kMaxSoftLanes && k <= 12) {
      counts.insert(counts.end(), {32, 33});
    }
    if (grouping == InterleavedViterbi::kMaxWideSoftLanes && k <= 12) {
      counts.insert(counts.end(), {64, 65});
    }
    for (const std::size_t steps : StepCounts(k - 1)) {
      for (const std::size_t count : counts) {
        SCOPED_TRACE(::testing::Message()
                     << grouping << " a group, " << steps << " steps, " << count << " frames");
        const std::vector<std::vector<std::int8_t>> frames =
            SoftFrames(c.frames, rows, steps, count, rng);
        const std::vector<std::span<const std::int8_t>> spans(frames.begin(), frames.end());
        std::vector<BitString> decoded(count, "stale");
        decoder.SetGrouping(grouping, true);
        decoder.DecodeSoft(spans, decoded);
        std::vector<std::size_t> lengths;
        std::vector<int> largest;
        for (const std::vector<std::int8_t>& frame : frames) {
          lengths.push_back(frame.size());
          int most = 0;
          for (const std::int8_t y : frame) {
            most = std::max(most, std::abs(static_cast<int>(y)));
          }
          largest.push_back(most);
        }
        EXPECT_EQ(decoder.LastSideBySide(),
                  ExpectedSideBySide(rows.generator, lengths, largest, grouping));
        for (std::size_t f = 0; f < count; ++f) {
          ASSERT_EQ(decoded[f], *single.Decode(frames[f])) << "frame " << f;
        }
      }
    }
  }
}

TEST_P(InterleavedViterbiTest, UnquantisedSameAsSingleFrames) {
  const FramesCase& c = GetParam().c;
  const std::size_t k = GetParam().k;
  const CodeRows rows = DrawCode(300);
  std::mt19937& rng = rng_;
  const Code code = testing::CodeOf(CodeRows{rows.generator});
  InterleavedViterbi decoder(code);
  SoftViterbiDecoder single(code);
  // 8 lanes a register (AVX2), and 16 where this CPU has AVX-512.
  std::vector<std::size_t> widths = {InterleavedViterbi::kMaxUnquantisedFrames};
  if (InterleavedViterbi::MaxUnquantisedLanes() > InterleavedViterbi::kMaxUnquantisedFrames) {
    widths.push_back(InterleavedViterbi::MaxUnquantisedLanes());
  }
  for (const std::size_t steps : StepCounts(k - 1)) {
    // 1 .. 8 frames in one group of 8; 9, 17 and 32 with a short or no last
    // group; 33 in a second traceback; 16 and 24 for groups of 16.
    std::vector<std::size_t> counts = {1, 3, 7, 8, 9, 16, 17, 24};
    if (k <= 12) {
      counts.insert(counts.end(), {32, 33});
    }
    for (const std::size_t count : counts) {
      const std::vector<std::vector<float>> frames = FloatFrames(c.frames, rows, steps, count, rng);
      const std::vector<std::span<const float>> spans(frames.begin(), frames.end());
      std::vector<std::size_t> lengths;
      for (const std::vector<float>& frame : frames) {
        lengths.push_back(frame.size());
      }
      for (const std::size_t lanes : widths) {
        SCOPED_TRACE(::testing::Message()
                     << steps << " steps, " << count << " frames, " << lanes << " lanes");
        std::vector<BitString> decoded(count, "stale");
        decoder.SetGrouping(lanes, true);
        decoder.DecodeUnquantised(spans, decoded);
        EXPECT_EQ(decoder.LastSideBySide(), ExpectedInLanes(k, lengths));
        for (std::size_t f = 0; f < count; ++f) {
          ASSERT_EQ(decoded[f], *single.DecodeUnquantised(frames[f])) << "frame " << f;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterleavedViterbiTest, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.c.name) + "K" +
                                  std::to_string(info.param.k);
                         });

// The grouping itself: frames one after the other, and groups of every size,
// give the same bits; the size a code gets on this CPU.
TEST(InterleavedViterbi, EveryGroupingGivesTheSameBits) {
  std::mt19937 rng(5);
  const CodeRows rows{testing::RandomMatrix(7, rng)};
  const Code code = testing::CodeOf(rows);
  const std::vector<BitString> frames = HardFrames(Frames::kNoisy, rows, 300, 9, rng);
  const std::vector<std::vector<std::int8_t>> soft = SoftFrames(Frames::kNoisy, rows, 300, 9, rng);
  const std::vector<std::span<const std::int8_t>> spans(soft.begin(), soft.end());
  InterleavedViterbi decoder(code);
  std::vector<BitString> hard_one(9), soft_one(9);
  decoder.SetGrouping(1, false);
  decoder.DecodeHard(frames, hard_one);
  EXPECT_EQ(decoder.LastSideBySide(), 0u);
  decoder.DecodeSoft(spans, soft_one);
  EXPECT_EQ(decoder.LastSideBySide(), 0u);
  for (std::size_t group = 1; group <= InterleavedViterbi::kMaxFrames; ++group) {
    SCOPED_TRACE(group);
    std::vector<BitString> hard(9), soft_bits(9);
    decoder.SetGrouping(group, true);
    decoder.DecodeHard(frames, hard);
    EXPECT_EQ(hard, hard_one);
    decoder.DecodeSoft(spans, soft_bits);
    EXPECT_EQ(soft_bits, soft_one);
  }
  EXPECT_EQ(InterleavedViterbi::GroupSize(code), HasAvx2() ? 4u : 1u);
  EXPECT_EQ(InterleavedViterbi::GroupSize(testing::CodeOf({testing::kSmallG})), 1u);
}

// Without SetGrouping, a code whose group is one frame (K > 12) goes frame by
// frame, not one frame to eight lanes; K = 7 takes the lanes.
TEST(InterleavedViterbi, UnquantisedFramesInLanesOnlyWhereTheCodeGroupsThem) {
  std::mt19937 rng(8);
  for (const std::size_t k : {7u, 13u}) {
    SCOPED_TRACE(k);
    const CodeRows rows{testing::RandomMatrix(k, rng)};
    const Code code = testing::CodeOf(rows);
    const std::vector<std::vector<float>> values = FloatFrames(Frames::kNoisy, rows, 40, 9, rng);
    const std::vector<std::span<const float>> spans(values.begin(), values.end());
    InterleavedViterbi decoder(code);
    SoftViterbiDecoder single(code);
    std::vector<BitString> bits(values.size());
    decoder.DecodeUnquantised(spans, bits);
    EXPECT_EQ(decoder.LastSideBySide(), HasAvx2() && k <= 12 ? values.size() : 0u);
    for (std::size_t f = 0; f < values.size(); ++f) {
      EXPECT_EQ(bits[f], *single.DecodeUnquantised(spans[f])) << "frame " << f;
    }
  }
}

TEST(InterleavedViterbi, EveryUnquantisedGroupingGivesTheSameBits) {
  std::mt19937 rng(6);
  const CodeRows rows{testing::RandomMatrix(7, rng)};
  const Code code = testing::CodeOf(rows);
  const std::vector<std::vector<float>> values = FloatFrames(Frames::kNoisy, rows, 300, 37, rng);
  const std::vector<std::span<const float>> spans(values.begin(), values.end());
  InterleavedViterbi decoder(code);
  std::vector<BitString> one(37);
  decoder.SetGrouping(1, false);
  decoder.DecodeUnquantised(spans, one);
  EXPECT_EQ(decoder.LastSideBySide(), 0u);
  // Groups of 9 .. 16 take the 16-lane registers where this CPU has AVX-512.
  for (std::size_t group = 1; group <= InterleavedViterbi::kMaxWideUnquantisedFrames; ++group) {
    SCOPED_TRACE(group);
    std::vector<BitString> bits(37);
    decoder.SetGrouping(group, true);
    decoder.DecodeUnquantised(spans, bits);
    EXPECT_EQ(bits, one);
    EXPECT_EQ(decoder.LastSideBySide(), HasAvx2() ? 37u : 0u);
  }
  EXPECT_EQ(InterleavedViterbi::UnquantisedGroupSize(code),
            HasAvx2() ? InterleavedViterbi::MaxUnquantisedLanes() : 1u);
  EXPECT_EQ(InterleavedViterbi::UnquantisedGroupSize(testing::CodeOf({testing::kSmallG})), 1u);
}

}  // namespace
}  // namespace viterbi
