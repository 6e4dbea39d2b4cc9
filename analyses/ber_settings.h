#pragma once

// The settings of the bit-error-rate simulation (analyses/ber_simulation.h)
// and their check: the fields as read, and the run they make once accepted
// together with the code, where the user's input enters.
//
//   BerSettings settings;
//   settings.ebn0_to_db = 6;  ...
//   const Checked<BerRun> run = AcceptBerRun(code, settings);
//   if (!run) { ShowMessage(run.refusal()); return; }  // nothing shown here
//   run->points();        // the Eb/N0 points, in order
//   SimulateBer(*run, callbacks);  // checks nothing again

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code.h"

namespace viterbi {

// The kinds of decision, with their names in result files and on the command
// line: "uncoded", "hard", "soft3", "soft".
enum class Decision {
  kUncoded,  // BPSK without a code, hard decisions
  kHard,     // hard decisions, exact hard decoder with erasures
  kSoft3,    // 3-bit soft decisions (-7, -5, ..., 7), soft decoder
  kSoft,     // unquantised received values, soft decoder
};

const char* DecisionName(Decision decision);
// The decision named `name` exactly as DecisionName gives it; nothing otherwise.
std::optional<Decision> DecisionFromName(std::string_view name);

// Whether `decision` decodes the code: every decision but kUncoded.
inline bool Coded(Decision decision) {
  return decision != Decision::kUncoded;
}

// Bounds of the settings (all included).
inline constexpr double kMinBerEbN0Db = -20.0;
inline constexpr double kMaxBerEbN0Db = 40.0;
inline constexpr double kMinBerStepDb = 0.001;  // PointKey must tell points apart
inline constexpr std::uint64_t kMaxBerPoints = 1000;
inline constexpr std::uint64_t kMaxBerFrameLength = 1'000'000;
inline constexpr std::uint64_t kMaxBerBits = 1'000'000'000'000;  // per point and seed
inline constexpr unsigned kMaxBerThreads = 64;
// Frames a point takes at least (fewer only when max_bits allows fewer).
inline constexpr std::uint64_t kMinBerFrames = 10;

struct BerSettings {
  double ebn0_from_db = 0.0;
  double ebn0_to_db = 7.0;
  double ebn0_step_db = 0.5;
  std::uint64_t frame_length = 1000;    // L, information bits per frame (the tail is added)
  std::uint64_t error_target = 100;     // bit errors per point and decision
  std::uint64_t max_bits = 10'000'000;  // information bits per point
  std::uint64_t seed = 1;
  std::vector<Decision> decisions{Decision::kHard, Decision::kSoft3, Decision::kSoft};
  unsigned threads = 0;  // 0: std::thread::hardware_concurrency()
};

namespace messages {
inline constexpr const char* kBerEbN0Range = "Bitte Eb/N0 von -20 bis 40 dB eingeben.";
inline constexpr const char* kBerFromAboveTo =
    "Bitte für Eb/N0 einen Anfang wählen, der nicht größer als das Ende ist.";
inline constexpr const char* kBerStep = "Bitte eine Schrittweite von mindestens 0,001 dB eingeben.";
inline constexpr const char* kBerTooManyPoints =
    "Bitte höchstens 1000 Eb/N0-Punkte wählen (Anfang, Ende und Schrittweite).";
inline constexpr const char* kBerFrameLength =
    "Bitte eine Rahmenlänge von 1 bis 1000000 Bit eingeben.";
inline constexpr const char* kBerErrorTarget =
    "Bitte als Fehlerziel mindestens 1 Bitfehler eingeben.";
inline constexpr const char* kBerMaxBits =
    "Bitte als Höchstzahl der Bits je Punkt mindestens eine Rahmenlänge und höchstens "
    "1000000000000 eingeben.";
inline constexpr const char* kBerNoDecision = "Bitte mindestens eine Entscheidungsart wählen.";
inline constexpr const char* kBerThreads = "Bitte höchstens 64 Threads wählen.";
}  // namespace messages

// A code and settings that AcceptBerRun accepted together, with what the check
// worked out on the way. Only AcceptBerRun makes one, so the simulation takes
// it as it is.
class BerRun {
 public:
  const Code& code() const { return code_; }
  const BerSettings& settings() const { return settings_; }
  // The points BerPoints gives for the settings: 1 .. kMaxBerPoints, their
  // PointKeys rising.
  const std::vector<double>& points() const { return points_; }
  // The chosen decisions, each once, in the settings' order.
  const std::vector<Decision>& decisions() const { return decisions_; }
  // Trellis steps of a frame: L + m.
  std::uint64_t frame_steps() const { return frame_steps_; }
  // Trellis steps the hard decoder takes for the bits a frame sends: L + m
  // for a plain code, possibly more for a punctured one (Code::DecoderSteps).
  std::uint64_t hard_decoder_steps() const { return hard_decoder_steps_; }

 private:
  BerRun(const Code& code, const BerSettings& settings) : code_(code), settings_(settings) {}
  friend Checked<BerRun> AcceptBerRun(const Code& code, const BerSettings& settings);

  Code code_;
  BerSettings settings_;
  std::vector<double> points_;
  std::vector<Decision> decisions_;
  std::uint64_t frame_steps_ = 0;
  std::uint64_t hard_decoder_steps_ = 0;
};

// The run of `settings` with `code`, or the message of the first of these
// checks that fails, in this order; nothing is shown.
//  1. A punctured code whose P sends no bit (messages::kPuncturingWithoutOne).
//  2. from or to not finite or outside kMinBerEbN0Db .. kMaxBerEbN0Db
//     (kBerEbN0Range); from > to (kBerFromAboveTo).
//  3. step not finite or below kMinBerStepDb (kBerStep).
//  4. more than kMaxBerPoints points (kBerTooManyPoints); then points that
//     PointKey does not tell apart (kBerStep).
//  5. frame length 0 or above kMaxBerFrameLength (kBerFrameLength).
//  6. error target 0 (kBerErrorTarget).
//  7. max_bits below the frame length or above kMaxBerBits (kBerMaxBits).
//  8. no decision chosen (kBerNoDecision); a decision given twice counts once.
//  9. threads above kMaxBerThreads (kBerThreads).
// 10. L + m trellis steps (the decoder's steps for a punctured code) beyond the
//     decoder bound (DecoderTooLongMessage of engine/decoder_limits.h), when a
//     coded decision is chosen.
// Numbers of the windows' fields that are not numbers are the caller's to
// refuse before.
Checked<BerRun> AcceptBerRun(const Code& code, const BerSettings& settings);

// The points from, from + step, ... up to to (a tolerance of 1e-9 steps keeps
// the end point of decimal steps), each rounded to 1e-9 dB so that 0.1 + 0.2
// gives 0.3, and never beyond to. Empty when the settings fail checks 2 or 3
// or give more than kMaxBerPoints points.
std::vector<double> BerPoints(const BerSettings& settings);

// llround(ebn0_db * 1000): identifies a point across runs and result files.
std::int64_t PointKey(double ebn0_db);

}  // namespace viterbi
