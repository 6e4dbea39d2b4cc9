#include "analyses/periodic_error_trial.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"
#include "engine/text_code.h"
#include "engine/batch_decoding.h"

namespace viterbi {

namespace {

// Exchanges "0" and "1" and leaves every other character; without a branch,
// since the bits at random positions are random.
void Invert(char& c) {
  c = static_cast<char>(c ^ ((c & ~1) == '0' ? 1 : 0));
}

// The work tables of one period: a flag per bit position and the positions
// drawn so far. Flags are cleared through the positions, so a period costs
// O(errors), not O(W).
class ErrorPattern {
 public:
  explicit ErrorPattern(std::uint32_t period)
      : period_(period), inverse_(~std::uint64_t{0} / period + 1), flags_(period, 0) {}

  // Draws `errors` distinct positions below W; valid until the next call. A
  // position drawn before is drawn again. Without a branch on the flag: every
  // draw is stored at the next free place, which only a new position keeps.
  const std::vector<std::uint32_t>& Draw(std::int32_t errors, Random31Generator& generator) {
    const auto count = static_cast<std::size_t>(std::max(errors, 0));
    positions_.resize(count);
    std::uint32_t* positions = positions_.data();
    std::uint8_t* flags = flags_.data();
    for (std::size_t kept = 0; kept < count;) {
      const std::uint32_t position = DrawOne(generator);
      const std::size_t is_new = flags[position] ^ 1u;
      flags[position] = 1;
      positions[kept] = position;
      kept += is_new;
    }
    for (const std::uint32_t position : positions_) {
      flags[position] = 0;
    }
    return positions_;
  }

  // Inverts `errors` distinct, randomly drawn bits of the W characters at `bits`.
  void Apply(char* bits, std::int32_t errors, Random31Generator& generator) {
    for (const std::uint32_t position : Draw(errors, generator)) {
      Invert(bits[position]);
    }
  }

 private:
  // RandomBelow(W): Random31() mod W, the remainder taken by multiplication with
  // a 64-bit inverse of W (exact for every 32-bit dividend and divisor; Lemire,
  // Kaser and Kurz, "Faster remainder by direct computation", 2019). A period
  // above 2^31 - 1 (it needs a code sequence longer than that) leaves every
  // draw as it is, since Random31 stays below it.
  std::uint32_t DrawOne(Random31Generator& generator) const {
    const auto value = static_cast<std::uint32_t>(generator.Next());
    const std::uint64_t fraction = inverse_ * value;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * period_) >> 64);
  }

  std::uint32_t period_;
  std::uint64_t inverse_;
  std::vector<std::uint8_t> flags_;
  std::vector<std::uint32_t> positions_;
};

void AddErrors(BitString& received, std::uint32_t period, std::size_t periods, std::int32_t errors,
               ErrorPattern& pattern, Random31Generator& generator) {
  for (std::size_t q = 0; q < periods; ++q) {
    pattern.Apply(&received[q * period], errors, generator);
  }
}

// Whole periods of `period` bits in `length` characters; `period` > 0.
std::size_t WholePeriods(std::size_t length, std::uint32_t period) {
  return length / period;
}

// The trials of one error count, up to ViterbiBatch::kLanes at a time: the
// errors of every trial of a batch are drawn first, in trial order, then the
// batch is decoded and the trials are counted and reported in order. Draws,
// successes and progress calls are those of one trial after the other; when
// the progress handler stops the run within a batch, the generator is set back
// to where it stood after that trial's draws.
class BatchedTrials {
 public:
  BatchedTrials(const BitString& information, const BitString& code_sequence, const Code& code)
      : information_(information), batch_(code_sequence, code) {}

  bool side_by_side() const { return batch_.side_by_side(); }

  // Adds the successes of `trials` trials to `successes`; false when stopped.
  bool Run(std::int32_t errors, std::int32_t trials, std::uint32_t period, std::size_t periods,
           ErrorPattern* pattern, Random31Generator& generator, std::int32_t& successes,
           std::int64_t& done, std::int64_t total, const TrialProgressHandler& on_progress) {
    const bool draws = errors > 0 && periods > 0;
    std::array<std::uint64_t, ViterbiBatch::kLanes> state_after{};
    for (std::int32_t first = 0; first < trials;) {
      const auto lanes =
          static_cast<std::size_t>(std::min<std::int64_t>(ViterbiBatch::kLanes, trials - first));
      bool success_of_all = false;
      if (draws) {
        batch_.Reset();
        for (std::size_t i = 0; i < lanes; ++i) {
          for (std::size_t q = 0; q < periods; ++q) {
            for (const std::uint32_t position : pattern->Draw(errors, generator)) {
              batch_.Invert(i, q * period + position);
            }
          }
          state_after[i] = generator.state();
        }
        batch_.Decode(lanes);
      } else {
        // Nothing drawn: every trial decodes the code sequence itself.
        success_of_all = UndisturbedSuccess();
        state_after.fill(generator.state());
      }
      for (std::size_t i = 0; i < lanes; ++i) {
        if (draws ? batch_.Decoded(i) == information_ : success_of_all) {
          ++successes;
        }
        ++done;
        if (on_progress && !on_progress(done, total)) {
          generator = Random31Generator(state_after[i]);
          return false;
        }
      }
      first += static_cast<std::int32_t>(lanes);
    }
    return true;
  }

 private:
  bool UndisturbedSuccess() {
    if (!undisturbed_success_) {
      batch_.Reset();
      batch_.Decode(1);
      undisturbed_success_ = batch_.Decoded(0) == information_;
    }
    return *undisturbed_success_;
  }

  const BitString& information_;
  ViterbiBatch batch_;
  std::optional<bool> undisturbed_success_;
};

}  // namespace

std::int32_t TrialPercentage(std::int32_t successes, std::int32_t trials) {
  if (trials == 0) {
    throw TrialDivisionByZero();
  }
  if (trials < 0) {
    return 0;
  }
  // floor(100 s / t + 1/2) = floor((200 s + t) / 2t)
  const std::int64_t t = trials;
  return static_cast<std::int32_t>((std::int64_t{200} * successes + t) / (2 * t));
}

BitString AddPeriodicErrors(const BitString& code_sequence, std::uint32_t period,
                            std::int32_t errors, Random31Generator& generator) {
  if (period == 0) {
    throw TrialDivisionByZero();
  }
  const std::size_t periods = WholePeriods(code_sequence.size(), period);
  if (periods > 0 && static_cast<std::int64_t>(errors) > std::int64_t{period}) {
    throw std::invalid_argument("AddPeriodicErrors: " + std::to_string(errors) +
                                " distinct errors cannot be drawn in a period of " +
                                std::to_string(period) + " bits");
  }
  BitString received = code_sequence;
  if (periods > 0 && errors > 0) {
    ErrorPattern pattern(period);
    AddErrors(received, period, periods, errors, pattern, generator);
  }
  return received;
}

bool TrialDividesByZero(std::uint32_t period, std::int32_t first_errors, std::int32_t last_errors,
                        std::int32_t trials) {
  return first_errors <= last_errors && (trials == 0 || (trials > 0 && period == 0));
}

namespace {

// Check 4 of PeriodicErrorTrial for a code sequence of `code_length` bits;
// empty also where checks 2 or 3 end the run before.
std::string ErrorCountRefusal(std::size_t code_length, std::uint32_t period,
                              std::int32_t first_errors, std::int32_t last_errors,
                              std::int32_t trials) {
  if (first_errors > last_errors || TrialDividesByZero(period, first_errors, last_errors, trials)) {
    return {};
  }
  const std::size_t periods = period == 0 ? 0 : WholePeriods(code_length, period);
  if (periods > 0 && static_cast<std::int64_t>(last_errors) > std::int64_t{period}) {
    return messages::kTooManyErrors;
  }
  return {};
}

// PeriodicErrorTrial from check 2 on, for a code sequence the decoder accepted.
Checked<TrialOutcome> DecodableTrial(const BitString& information, const BitString& code_sequence,
                                     std::uint32_t period, std::int32_t first_errors,
                                     std::int32_t last_errors, std::int32_t trials,
                                     const Code& code, Random31Generator& generator,
                                     const TrialResultHandler& on_result,
                                     const TrialProgressHandler& on_progress,
                                     TrialDecoding decoding) {
  if (std::string refusal =
          ErrorCountRefusal(code_sequence.size(), period, first_errors, last_errors, trials);
      !refusal.empty()) {
    return Checked<TrialOutcome>::Refused(std::move(refusal));
  }
  if (first_errors > last_errors) {
    return TrialOutcome::kCompleted;
  }
  if (TrialDividesByZero(period, first_errors, last_errors, trials)) {
    throw TrialDivisionByZero();
  }
  const std::size_t periods = period == 0 ? 0 : WholePeriods(code_sequence.size(), period);

  // Sized by W only when a whole period exists, so W <= |C|.
  std::optional<ErrorPattern> pattern;
  if (periods > 0) {
    pattern.emplace(period);
  }
  const std::int64_t counts = std::int64_t{last_errors} - first_errors + 1;
  const std::int64_t total = counts * std::max(trials, 0);
  std::int64_t done = 0;
  BitString received;
  ViterbiWorkspace workspace;  // the decoders' tables, allocated once per run
  workspace.UseReferenceDecoder(decoding == TrialDecoding::kReference);
  std::optional<BatchedTrials> batched;
  if (decoding == TrialDecoding::kBatched && trials > 0) {
    batched.emplace(information, code_sequence, code);
    if (!batched->side_by_side()) {
      batched.reset();  // one at a time is as fast
    }
  }
  for (std::int64_t e = first_errors; e <= last_errors; ++e) {
    const auto errors = static_cast<std::int32_t>(e);
    std::int32_t successes = 0;
    if (batched && !batched->Run(errors, trials, period, periods, pattern ? &*pattern : nullptr,
                                 generator, successes, done, total, on_progress)) {
      return TrialOutcome::kStopped;
    }
    for (std::int32_t trial = 0; !batched && trial < trials; ++trial) {
      received = code_sequence;
      if (errors > 0 && periods > 0) {
        AddErrors(received, period, periods, errors, *pattern, generator);
      }
      if (DecodeAccepted(received, code, workspace).information == information) {
        ++successes;
      }
      ++done;
      if (on_progress && !on_progress(done, total)) {
        return TrialOutcome::kStopped;
      }
    }
    const TrialResult result{errors, period, TrialPercentage(successes, trials), trials, successes};
    if (on_result && !on_result(result)) {
      return TrialOutcome::kStopped;
    }
  }
  return TrialOutcome::kCompleted;
}

}  // namespace

std::string PeriodicErrorTrialRefusal(std::size_t code_length, std::uint32_t period,
                                      std::int32_t first_errors, std::int32_t last_errors,
                                      std::int32_t trials, const Code& code) {
  if (std::string refusal = code.DecodingRefusal(code_length); !refusal.empty()) {
    return refusal;
  }
  return ErrorCountRefusal(code_length, period, first_errors, last_errors, trials);
}

Checked<TrialOutcome> PeriodicErrorTrial(
    const BitString& information, const BitString& code_sequence, std::uint32_t period,
    std::int32_t first_errors, std::int32_t last_errors, std::int32_t trials, const Code& code,
    Random31Generator& generator, const TrialResultHandler& on_result,
    const TrialProgressHandler& on_progress, TrialDecoding decoding) {
  if (std::string refusal = code.DecodingRefusal(code_sequence.size()); !refusal.empty()) {
    return Checked<TrialOutcome>::Refused(std::move(refusal));
  }
  return DecodableTrial(information, code_sequence, period, first_errors, last_errors, trials, code,
                        generator, on_result, on_progress, decoding);
}

std::string FormatTrialResult(const TrialResult& result) {
  return "Bei " + std::to_string(result.error_count) + " zufälligen Fehlern je " +
         std::to_string(result.period) + "er Periode: " + std::to_string(result.percentage) +
         "% wieder richtig dekodiert.";
}

std::string SourceWordMessage(const BitString& word) {
  const std::size_t i = FirstCharacterWithoutCode(word);
  if (i == BitString::npos) {
    return {};
  }
  return "Das Quellwort darf nur Großbuchstaben A–Z, Leerzeichen und @ [ \\ ] ^ _ enthalten: '" +
         Windows1252ToUtf8(word.substr(i, 1)) + "' an Stelle " + std::to_string(i + 1) + ".";
}

Checked<TrialSequences> PrepareTrialSequences(const BitString& word, const Code& code) {
  // A P that sends nothing leaves nothing to disturb: every count would show 0 %.
  if (!code.SendsAnyBit()) {
    return Checked<TrialSequences>::Refused(messages::kPuncturingWithoutOne);
  }
  if (std::string message = SourceWordMessage(word); !message.empty()) {
    return Checked<TrialSequences>::Refused(std::move(message));
  }
  TrialSequences sequences(code);
  sequences.information_ = TextToBits(word);
  sequences.code_sequence_ = *Encode(sequences.information_, code);
  // Refused once here rather than by the decoder in every trial.
  if (std::string refusal = code.DecodingRefusal(sequences.code_sequence_.size());
      !refusal.empty()) {
    return Checked<TrialSequences>::Refused(std::move(refusal));
  }
  return sequences;
}

std::uint32_t TrialPeriod(std::int32_t x, const Code& code) {
  return static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(code.ConstraintLength());
}

std::string TrialRunRefusal(const TrialSequences& sequences, std::int32_t x,
                            std::int32_t first_errors, std::int32_t last_errors,
                            std::int32_t trials) {
  return ErrorCountRefusal(sequences.code_sequence().size(), TrialPeriod(x, sequences.code()),
                           first_errors, last_errors, trials);
}

Checked<TrialOutcome> RunPeriodicErrorTrial(const TrialSequences& sequences, std::int32_t x,
                                            std::int32_t first_errors, std::int32_t last_errors,
                                            std::int32_t trials, Random31Generator& generator,
                                            const TrialResultHandler& on_result,
                                            const TrialProgressHandler& on_progress) {
  return DecodableTrial(sequences.information(), sequences.code_sequence(),
                        TrialPeriod(x, sequences.code()), first_errors, last_errors, trials,
                        sequences.code(), generator, on_result, on_progress,
                        TrialDecoding::kBatched);
}

}  // namespace viterbi
