/*
 * Draws the random material of the exercises (codes, puncturings, words, bit errors) and formats
 * matrices and bit strings for their texts. The drawing functions mostly work by rejection: they
 * draw a whole candidate, test it and draw again until one fits. How many numbers they take from
 * the shared ExerciseRandom therefore varies, and a changed test shifts each later draw of the
 * same exercise.
 */
#include "exercises/exercise_common.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "analyses/code_properties.h"

namespace viterbi::detail {

namespace {

// A P of period T in which every column sends at least one bit and which
// deletes at least one.
MatrixRows RandomPuncturing(ExerciseRandom& random, int period) {
  // The period must be at least 1, as no matrix without columns passes the test below and the loop
  // would not end.
  const auto t = static_cast<std::size_t>(period);
  for (;;) {
    MatrixRows rows{random.Bits(t), random.Bits(t), random.Bits(t)};
    std::size_t ones = 0;
    bool every_column = true;
    for (std::size_t c = 0; c < t; ++c) {
      const int sent = (rows.row1[c] == '1') + (rows.row2[c] == '1') + (rows.row3[c] == '1');
      ones += static_cast<std::size_t>(sent);
      every_column = every_column && sent > 0;
    }
    // More than T ones keep the rate T/ones below 1, fewer than 3T mean that a bit is deleted. For
    // T = 2 this leaves 3 to 5 ones.
    if (every_column && ones > t && ones < 3 * t) {
      return rows;
    }
  }
}

}  // namespace

std::string MatrixText(char name, const MatrixRows& rows) {
  return std::string(1, name) + " = (" + rows.row1 + ", " + rows.row2 + ", " + rows.row3 + ")";
}

std::string CodeText(const Code& code) {
  std::string text = MatrixText('G', code.Generator());
  if (code.Punctured()) {
    text += ", " + MatrixText('P', *code.Puncturing());
  }
  return text;
}

std::string Grouped(const BitString& bits, std::size_t group) {
  std::string text;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    // The space goes before a group, so none trails: 7 bits in threes become 3, 3 and 1. `group`
    // must not be 0, as it is the divisor.
    if (i > 0 && i % group == 0) {
      text += ' ';
    }
    text += bits[i];
  }
  return text;
}

AnswerPart SinglePart(std::string label, AnswerType type, std::string expected) {
  AnswerPart part;
  part.label = std::move(label);
  part.type = type;
  part.items = {std::move(expected)};
  // Read from part.label, because `label` has already been moved from.
  part.item_labels = {part.label};
  return part;
}

Checked<Code> RandomGenerator(ExerciseRandom& random, int constraint_length, bool good,
                              std::uint32_t least_distance) {
  const auto k = static_cast<std::size_t>(constraint_length);
  for (int attempt = 0;; ++attempt) {
    MatrixRows rows{random.Bits(k), random.Bits(k), random.Bits(k)};
    // Rows such as 011, 010, 001 leave the first column empty and would describe a shorter code
    // than K says.
    const bool first = rows.row1[0] == '1' || rows.row2[0] == '1' || rows.row3[0] == '1';
    const bool last = rows.row1[k - 1] == '1' || rows.row2[k - 1] == '1' || rows.row3[k - 1] == '1';
    const bool every_row = rows.row1.find('1') != BitString::npos &&
                           rows.row2.find('1') != BitString::npos &&
                           rows.row3.find('1') != BitString::npos;
    if (!first || !last || !every_row || rows.row1 == rows.row2 || rows.row2 == rows.row3 ||
        rows.row1 == rows.row3) {
      continue;
    }
    Checked<Code> code = MakeCode(rows);
    // `attempt` also counts the draws skipped above. Once it exceeds 400, the next code of the
    // right shape is returned unmeasured, so even with `good` a caller may get a catastrophic code
    // or a smaller distance.
    if (!code || !good || attempt > 400) {
      return code;
    }
    const FreeDistanceResult free = FreeDistance(*code);
    if (!free.catastrophic && free.d_free >= least_distance) {
      return code;
    }
  }
}

Checked<Code> RandomlyPunctured(ExerciseRandom& random, const Code& plain, int period) {
  return MakeCode(plain.Generator(), RandomPuncturing(random, period));
}

BitString InformationWord(ExerciseRandom& random, int length) {
  // `length` must be at least 4, or no word can hold two ones and two zeros.
  for (;;) {
    BitString word = random.Bits(static_cast<std::size_t>(length));
    const auto ones = std::count(word.begin(), word.end(), '1');
    if (ones >= 2 && ones <= length - 2) {
      return word;
    }
  }
}

int ConstraintLengthFor(ExerciseRandom& random, int level) {
  switch (level) {
    case 1:
      // Level 1 takes nothing from the stream, the other levels take one number.
      return 3;
    case 2:
      return random.Between(3, 4);
    default:
      return random.Between(4, 5);
  }
}

BitString WithErrors(ExerciseRandom& random, BitString bits, int count, bool near) {
  const std::size_t n = bits.size();
  // With `near` and 20 bits, the start is 0 .. 12 and the flips stay within the 8 bits from there.
  // `count` must not exceed the window, since the loop runs until that many distinct positions are
  // found.
  const std::size_t window = near ? std::min<std::size_t>(n, 8) : n;
  const std::size_t start = random.Below(n - window + 1);
  std::vector<std::size_t> positions;
  while (positions.size() < static_cast<std::size_t>(count)) {
    const std::size_t at = start + random.Below(window);
    // A position drawn twice is skipped, as a second flip would restore the bit.
    if (std::find(positions.begin(), positions.end(), at) == positions.end()) {
      positions.push_back(at);
      bits[at] = bits[at] == '1' ? '0' : '1';
    }
  }
  return bits;
}

}  // namespace viterbi::detail
