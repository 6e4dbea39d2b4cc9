#pragma once

// The periodic-error trial: how often the code corrects a given number of
// random bit errors in every period of the code sequence.
//
// For each error count e of a range and for each trial, the code sequence C is
// cut into floor(|C| / W) whole periods of W bits. In every whole period e
// distinct positions are drawn with RandomBelow(W) (a position drawn before in
// the same period is discarded and drawn again) and the bits there are
// inverted; the characters after the last whole period stay as they are. The
// result is decoded, and the trial succeeds when the decoded sequence equals
// the information sequence exactly. Per error count the share of successes is
// reported in percent.
//
// Usage from the "Go" handler, in this order:
//
//   const Checked<Code> code = MakeCode(g, p);  // p when punctured; refused: show, stop
//   const Checked<TrialSequences> sequences = PrepareTrialSequences(word, *code);
//   // refused: show, stop; convert first and last, then trials and x only
//   // when first <= last (otherwise pass anything, e.g. 0: nothing runs)
//   // TrialRunRefusal(...) and TrialDividesByZero(...): show, stop;
//   // only now clear the last results
//   RunPeriodicErrorTrial(*sequences, x, first, last, trials, ProcessRandom31(),
//                         [&](const TrialResult& r) {
//                           AddLine(FormatTrialResult(r));
//                           return !cancelled;
//                         });
//
// The decoder's bound is checked once, by PrepareTrialSequences: the sequences
// it accepts carry their code, and a run on them checks the bound no more.
//
// Refusals are returned, never shown. RunPeriodicErrorTrial throws
// TrialDivisionByZero where the run would divide by zero; no result has been
// reported and nothing drawn at that point.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "analyses/random31.h"
#include "engine/bit_string.h"
#include "engine/code.h"

namespace viterbi {

namespace messages {
inline constexpr const char* kTooManyErrors =
    "Bitte höchstens so viele Fehler wählen, wie eine Periode Bits hat.";
}  // namespace messages

// The result for one error count. `period` is W, printed unsigned.
// `percentage` is TrialPercentage(successes, trials); `trials` is the run's
// trial count as given (negative counts stay negative, with no successes).
struct TrialResult {
  std::int32_t error_count = 0;
  std::uint32_t period = 0;
  std::int32_t percentage = 0;
  std::int32_t trials = 0;
  std::int32_t successes = 0;

  friend bool operator==(const TrialResult&, const TrialResult&) = default;
};

// How a run ended.
enum class TrialOutcome {
  kCompleted,  // every error count of the range was reported (none if first > last)
  kStopped,    // a handler returned false; the results reported so far stand
};

// Thrown where the trial divides by zero: W = 0 while a trial is to run, or 0
// trials with at least one error count to evaluate. Thrown before anything is
// reported or drawn. what() is "Division durch Null", the text the window shows
// for an integer division by zero.
class TrialDivisionByZero : public std::domain_error {
 public:
  TrialDivisionByZero() : std::domain_error("Division durch Null") {}
};

// Receives each result as soon as it is known, in increasing error count.
// Returning false stops the run.
using TrialResultHandler = std::function<bool(const TrialResult& result)>;

// Called after every single trial with the trials done so far and the total of
// the run, (last - first + 1) * trials. Returning false stops the run; the
// error count under way is then not reported. Keep it cheap (a clock check).
using TrialProgressHandler = std::function<bool(std::int64_t done, std::int64_t total)>;

// successes * 100 / trials rounded to the nearest integer, halves up, in
// integers: 2 of 3 give 67, 1 of 8 gives 13. 0 for negative trials.
// Throws TrialDivisionByZero for trials == 0.
std::int32_t TrialPercentage(std::int32_t successes, std::int32_t trials);

// The received sequence of one trial: `code_sequence` with `errors` distinct
// bits inverted in every whole period of `period` bits, drawn from `generator`
// period by period. "0" and "1" are exchanged; any other character is copied.
// errors <= 0 or no whole period draws nothing. Throws TrialDivisionByZero for
// period == 0, and std::invalid_argument naming both values when a whole period
// exists and errors > period (the drawing could not end).
BitString AddPeriodicErrors(const BitString& code_sequence, std::uint32_t period,
                            std::int32_t errors, Random31Generator& generator);

// How PeriodicErrorTrial decodes. Every choice gives the same results, the
// same draws, the same progress calls and the same generator state afterwards;
// they differ in speed only (for tests and benchmarks).
enum class TrialDecoding {
  kBatched,     // up to 32 trials side by side where the CPU and the code allow it
  kOneAtATime,  // each trial through the fast decoder
  kReference,   // each trial through the plain state-by-state reference decoder
};

// Whether the trial divides by zero: some error count to evaluate (first <=
// last) with trials == 0, or with trials > 0 and period == 0.
bool TrialDividesByZero(std::uint32_t period, std::int32_t first_errors, std::int32_t last_errors,
                        std::int32_t trials);

// The refusal PeriodicErrorTrial gives for a code sequence of `code_length`
// bits, checks 1 and 4 below; empty when it runs, also when it would throw.
std::string PeriodicErrorTrialRefusal(std::size_t code_length, std::uint32_t period,
                                      std::int32_t first_errors, std::int32_t last_errors,
                                      std::int32_t trials, const Code& code);

// The trial for error counts first_errors .. last_errors (both included, none
// when first > last), `trials` trials each (none when trials <= 0), decoding
// with `code` (Decode of decoding.h) and drawing from `generator`.
//
// Checks before anything is drawn, in this order:
//  1. A code sequence the decoder refuses (Code::DecodingRefusal: a non-empty
//     one with a P that sends no bit, or one beyond the decoder bound):
//     refused with its message.
//  2. first > last: nothing to do, kCompleted.
//  3. TrialDividesByZero: throws TrialDivisionByZero.
//  4. last_errors > period while the code sequence holds a whole period:
//     refused with messages::kTooManyErrors.
// A refused run reports no result.
//
// A negative error count draws nothing; with negative trials every count is
// reported with 0 percent and nothing is drawn. The work tables are sized by
// the period, allocated only when a whole period exists.
Checked<TrialOutcome> PeriodicErrorTrial(
    const BitString& information, const BitString& code_sequence, std::uint32_t period,
    std::int32_t first_errors, std::int32_t last_errors, std::int32_t trials, const Code& code,
    Random31Generator& generator, const TrialResultHandler& on_result,
    const TrialProgressHandler& on_progress = {}, TrialDecoding decoding = TrialDecoding::kBatched);

// "Bei 5 zufälligen Fehlern je 30er Periode: 96% wieder richtig dekodiert."
// UTF-8, without a line end; error count signed, period unsigned.
std::string FormatTrialResult(const TrialResult& result);

// The information and code sequences of a run with the code they were made
// for. Only PrepareTrialSequences makes them, after the decoder accepted the
// code sequence (check 1 of PeriodicErrorTrial).
class TrialSequences {
 public:
  const BitString& information() const { return information_; }
  const BitString& code_sequence() const { return code_sequence_; }
  const Code& code() const { return code_; }

 private:
  explicit TrialSequences(const Code& code) : code_(code) {}
  friend Checked<TrialSequences> PrepareTrialSequences(const BitString& word, const Code& code);

  Code code_;
  BitString information_;
  BitString code_sequence_;
};

// I = TextToBits(word) (`word` in Windows-1252), and C = Encode(I, code)
// (decoding.h). Refused, in this order: a P that sends no bit
// (messages::kPuncturingWithoutOne: C would be empty and no trial could
// succeed); a word with a character outside "@".."_" and space
// (SourceWordMessage); C needing more trellis steps than the decoder's bound
// allows (DecoderTooLongMessage).
Checked<TrialSequences> PrepareTrialSequences(const BitString& word, const Code& code);

// "Das Quellwort darf nur Großbuchstaben A–Z, Leerzeichen und @ [ \ ] ^ _
// enthalten: 'x' an Stelle 2." for the first character of `word` (Windows-1252)
// that the text code cannot carry, at its 1-based position; empty when every
// character is a space or one of "@" .. "_".
std::string SourceWordMessage(const BitString& word);

// W = x * K modulo 2^32, K the length of row 1 of G: x = -1 with K = 6 gives
// 4294967290.
std::uint32_t TrialPeriod(std::int32_t x, const Code& code);

// The refusal RunPeriodicErrorTrial gives for these inputs, so that a window
// can refuse before it clears its last results; empty when it runs.
std::string TrialRunRefusal(const TrialSequences& sequences, std::int32_t x,
                            std::int32_t first_errors, std::int32_t last_errors,
                            std::int32_t trials);

// The run of the "Go" handler after the fields are converted, on the sequences
// PrepareTrialSequences accepted: PeriodicErrorTrial with their code and W =
// TrialPeriod(x, code), without check 1, which their making passed. Same
// outcomes, refusals and exception.
Checked<TrialOutcome> RunPeriodicErrorTrial(const TrialSequences& sequences, std::int32_t x,
                                            std::int32_t first_errors, std::int32_t last_errors,
                                            std::int32_t trials, Random31Generator& generator,
                                            const TrialResultHandler& on_result,
                                            const TrialProgressHandler& on_progress = {});

}  // namespace viterbi
