/*
 * Turns typed matrix rows into an immutable Code and answers questions about its rate and decoding
 * length. MakeCode checks the shapes, then derives the send pattern and trellis tables once; the
 * accessors read that shared data. The pattern drives both DepunctureWith, which rebuilds the
 * symbol stream, and PuncturedDecoderSteps, which computes the number of whole symbols in that
 * stream without building it, so the two must stay in step. CheckDecoding uses the count to refuse
 * an overlong sequence.
 */
#include "engine/code.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/decoder_limits.h"
#include "engine/detail/code_data.h"

namespace viterbi {

namespace detail {

std::optional<RefusalReason> GeneratorMatrixShapeRefusal(const MatrixRows& g) {
  // Equal lengths are settled first, so the range test below may look at row 1 alone.
  if (g.row1.size() != g.row2.size() || g.row2.size() != g.row3.size()) {
    return RefusalReason::kUnequalRows;
  }
  if (g.row1.size() < kMinConstraintLength || g.row1.size() > kMaxConstraintLength) {
    return RefusalReason::kConstraintLength;
  }
  return std::nullopt;
}

// Rows 2 and 3 may be longer than row 1, whose length sets the period; an empty row 1 would give
// an empty pattern, which Encode would still index.
bool PuncturingMatrixFits(const MatrixRows& p) {
  return !p.row1.empty() && p.row2.size() >= p.row1.size() && p.row3.size() >= p.row1.size();
}

std::shared_ptr<const TrellisTables> MakeTrellisTables(TrellisTable table, unsigned m) {
  auto tables = std::make_shared<TrellisTables>();
  tables->table = std::move(table);
  tables->m = m;
  const std::size_t states = std::size_t{1} << m;
  tables->even_symbols.resize(states);
  tables->odd_symbols.resize(states);
  for (std::size_t s = 0; s < states; ++s) {
    // Reads tables->table because the parameter was moved from above.
    tables->even_symbols[s] = EvenPredecessorSymbol(tables->table[s]);
    tables->odd_symbols[s] = OddPredecessorSymbol(tables->table[s]);
  }
  return tables;
}

// Lays P out column by column, the order in which bits are sent: P = (10, 11, 00) gives
// 1,1,0,0,1,0.
std::vector<std::uint8_t> SentPattern(const BitString& row1, const BitString& row2,
                                      const BitString& row3) {
  const BitString* const rows[] = {&row1, &row2, &row3};
  std::vector<std::uint8_t> sent(3 * row1.size());
  for (std::size_t c = 0; c < row1.size(); ++c) {
    for (std::size_t r = 0; r < 3; ++r) {
      sent[3 * c + r] = c < rows[r]->size() && (*rows[r])[c] == '1';
    }
  }
  return sent;
}

// Needs an entry 1 in `sent` unless `received` is empty, since only such entries advance i. With
// the pattern 1,1,0,0,1,0, received 1011 becomes 1022121.
BitString DepunctureWith(const BitString& received, const std::vector<std::uint8_t>& sent) {
  BitString result;
  std::size_t i = 0;
  while (i < received.size()) {
    for (const std::uint8_t sends : sent) {
      if (!sends) {
        result.push_back('2');
      } else if (i == received.size()) {
        // Input can end in mid-period; erasures already added before this entry stay in the
        // result.
        return result;
      } else {
        result.push_back(received[i++]);
      }
    }
  }
  return result;
}

// Pattern 1,1,0,0,1,0 with 4 characters: one full period, left = 1, last = 1, so (6 + 1) / 3 = 2
// steps.
std::uint64_t PuncturedDecoderSteps(std::uint64_t received_length,
                                    const std::vector<std::uint8_t>& sent) {
  const std::uint64_t ones = static_cast<std::uint64_t>(std::count(sent.begin(), sent.end(), 1));
  if (ones == 0 || received_length == 0) {
    return 0;
  }
  // Every period but the last takes `ones` characters and yields 3T; the last
  // takes the rest and runs on until an entry "1" finds no character left.
  const std::uint64_t full_periods = (received_length - 1) / ones;
  // The - 1 above keeps this in 1 .. ones. An exactly filled period then counts as the last one,
  // and no deleted entries of a following period are added.
  std::uint64_t left = received_length - full_periods * ones;
  std::uint64_t last = 0;
  for (const std::uint8_t sends : sent) {
    if (sends) {
      if (left == 0) {
        break;
      }
      --left;
    }
    ++last;
  }
  return (full_periods * sent.size() + last) / 3;
}

}  // namespace detail

const CodeRows& Code::Rows() const {
  return data_->rows;
}

std::size_t Code::ConstraintLength() const {
  return data_->trellis->m + 1;
}

unsigned Code::Memory() const {
  return data_->trellis->m;
}

std::size_t Code::Period() const {
  return data_->sent.size() / 3;
}

const std::vector<std::uint8_t>& Code::SentPattern() const {
  return data_->sent;
}

std::uint64_t Code::SentPerPeriod() const {
  return data_->sent_per_period;
}

CodeRate Code::Rate() const {
  const std::uint64_t sent = data_->sent_per_period;
  // gcd(period, 0) is the period, which would make the fraction 1/0.
  if (sent == 0) {
    return {0, 1};
  }
  const std::uint64_t period = Period();
  const std::uint64_t divisor = std::gcd(period, sent);
  return {period / divisor, sent / divisor};
}

const TrellisTable& Code::Table() const {
  return data_->trellis->table;
}

std::uint64_t Code::DecoderSteps(std::uint64_t received_length) const {
  if (!Punctured()) {
    return received_length / 3;
  }
  return detail::PuncturedDecoderSteps(received_length, data_->sent);
}

std::optional<Refusal> Code::CheckDecoding(std::uint64_t received_length) const {
  // Comes before the step count, which is 0 for a P without ones and would pass the bound.
  if (Punctured() && received_length != 0 && !SendsAnyBit()) {
    return Refusal{.reason = RefusalReason::kPuncturingWithoutOne};
  }
  const std::uint64_t steps = DecoderSteps(received_length);
  if (!DecodingFits(steps, ConstraintLength())) {
    return Refusal{.reason = RefusalReason::kDecoderTooLong,
                   .constraint_length = ConstraintLength(),
                   .steps = steps};
  }
  return std::nullopt;
}

std::string Code::DecodingRefusal(std::uint64_t received_length) const {
  const std::optional<Refusal> refusal = CheckDecoding(received_length);
  return refusal ? RefusalMessage(*refusal) : std::string();
}

Checked<Code> MakeCode(const MatrixRows& generator, const std::optional<MatrixRows>& puncturing) {
  // Shapes must pass before anything is derived, since the pattern and the memory below rely on
  // the row lengths.
  if (const std::optional<RefusalReason> shape = detail::GeneratorMatrixShapeRefusal(generator)) {
    return Checked<Code>::Refused(Refusal{.reason = *shape});
  }
  if (puncturing && !detail::PuncturingMatrixFits(*puncturing)) {
    return Checked<Code>::Refused(Refusal{.reason = RefusalReason::kPuncturingShape});
  }
  auto data = std::make_shared<detail::CodeData>();
  data->rows = CodeRows{generator, puncturing};
  // A plain code gets a one-column pattern of ones, so Period and Rate need no special case: they
  // give 1 and 1/3.
  data->sent = puncturing
                   ? detail::SentPattern(puncturing->row1, puncturing->row2, puncturing->row3)
                   : std::vector<std::uint8_t>{1, 1, 1};
  data->sent_per_period =
      static_cast<std::uint64_t>(std::count(data->sent.begin(), data->sent.end(), 1));
  TrellisTable table;
  BuildTrellisTable(table, generator.row1, generator.row2, generator.row3);
  data->trellis =
      detail::MakeTrellisTables(std::move(table), static_cast<unsigned>(generator.row1.size() - 1));
  return Code(std::move(data));
}

std::optional<std::size_t> FirstNonBinary(std::string_view text) {
  const std::size_t i = text.find_first_not_of("01");
  if (i == std::string_view::npos) {
    return std::nullopt;
  }
  return i;
}

std::optional<NonBinaryCharacter> FirstNonBinaryCharacter(const CodeRows& rows) {
  const auto first = [](char matrix, const MatrixRows& m) -> std::optional<NonBinaryCharacter> {
    const BitString* lines[] = {&m.row1, &m.row2, &m.row3};
    for (std::size_t r = 0; r < 3; ++r) {
      if (const std::optional<std::size_t> i = FirstNonBinary(*lines[r])) {
        // Row and position turn 1-based here: G with row 2 = "1x1" yields row 2, position 2, 'x'.
        return NonBinaryCharacter{matrix, r + 1, *i + 1, (*lines[r])[*i]};
      }
    }
    return std::nullopt;
  };
  std::optional<NonBinaryCharacter> found = first('G', rows.generator);
  if (!found && rows.puncturing) {
    found = first('P', *rows.puncturing);
  }
  return found;
}

Checked<Code> MakeBinaryCode(const CodeRows& rows) {
  // Characters are tested before shapes, so rows that fail both tests are refused for the
  // character.
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(rows)) {
    return Checked<Code>::Refused(
        Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c});
  }
  return MakeCode(rows);
}

}  // namespace viterbi
