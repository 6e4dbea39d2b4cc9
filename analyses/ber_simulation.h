#pragma once

// Bit-error rate over Eb/N0 by simulation: frames of information bits are
// encoded, sent as BPSK over an AWGN channel (analyses/awgn_channel.h) and
// decoded with every chosen kind of decision on the same noise.
//
// Per Eb/N0 point p and frame f (f = 0, 1, ...):
//   - ChannelNoise(seed, PointKey(p), f) gives first the L information bits
//     (NextBits(), 64 per draw, bit 0 of a draw first, ceil(L / 64) draws), then
//     the noise of the code bits. The code word is Encode(information, code) of
//     engine/convolutional_code.h: the L bits and the m zero tail bits,
//     punctured when the code is (FrameEncoder of analyses/ber_chain.h gives the
//     same bits). It is sent as BPSK with the noise of TransmitBpskFast
//     (analyses/ber_chain.h: Box-Muller in float seeded from the same stream,
//     the same values on every instruction set, many times faster than
//     TransmitBpsk) at sigma = NoiseSigma(Eb/N0, R) rounded to float,
//     R = code.Rate() (engine/code.h), the rate after puncturing
//     without the tail: Eb counts information bits.
//   - kHard: the received values cut by HardDecision to "0"/"1" and decoded by
//     the exact hard decoder (Decode of convolutional_code.h, which re-inserts
//     erasures for punctured positions).
//     kSoft3: QuantiseSoft3 with step Soft3Step(sigma), depunctured with 0 at
//     the punctured positions, SoftViterbiDecoder::Decode.
//     kSoft: the same stream unquantised, SoftViterbiDecoder::DecodeUnquantised.
//     The first L decoded bits are compared with the information bits. A
//     worker takes a few consecutive frames at once and decodes kHard and
//     kSoft3 for them together (InterleavedViterbi, engine/interleaved_viterbi.h),
//     which gives each frame exactly the single-frame decoder's bits.
//   - kUncoded: a stream of its own, ChannelNoise(seed, PointKey(p), f + 2^63):
//     L information bits as above sent by TransmitBpskFast at R = 1 and cut by
//     HardDecision.
// Every chosen decision runs on every frame of a point.
//
// A point stops after the first frame (in frame order), at least the
// kMinBerFrames-th, at which every chosen decision has at least `error_target`
// bit errors, or after floor(max_bits / L) frames, or on cancel. The least
// number of frames keeps a point's interval meaningful when a few bursty
// frames would reach a low target: its dispersion is measured over frames.
// Frames run in parallel and count in frame order as they come in; frames
// computed beyond the stopping frame are dropped. A point's counts therefore
// depend only on (code, frame length, target, max_bits, seed, decisions, the
// point), never on the number of threads or on the other points of the run, and
// counts of different seeds for the same point add up (ErrorCount::operator+=).
//
// Usage (window or command line, after reading the fields and making the code;
// the settings are checked once, where they enter):
//
//   BerSettings settings;
//   settings.ebn0_to_db = 6;  ...
//   const Checked<BerRun> run = AcceptBerRun(code, settings);
//   if (!run) {
//     ShowMessage(run.refusal());
//     return;
//   }
//   SimulateBer(*run, {.point_finished = [&](const BerPoint& p) { AddRow(p); },
//                      .progress = [&](double share) { return !Cancelled(share); }});
//
// Memory: per worker thread the buffers and decoders of the frames it takes at
// once (up to 4), each decoder within the bound of engine/decoder_limits.h for
// L + m steps; fewer workers run, and then fewer frames at once, where their
// decoders' tables together would pass 2 kMaxDecoderBytes (one worker always
// runs). Nothing grows with max_bits or the number of points.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyses/error_statistics.h"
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

// One finished point: the counts in the order of settings.decisions (a
// decision given twice listed once, at its first place).
struct BerPoint {
  double ebn0_db = 0.0;
  std::int64_t key = 0;
  std::vector<std::pair<Decision, ErrorCount>> counts;
};

enum class BerOutcome {
  kDone,       // every point finished and reported
  kCancelled,  // progress returned false; the points finished before stay reported
};

struct BerCallbacks {
  // Each finished point, in point order, on the calling thread.
  std::function<void(const BerPoint&)> point_finished = {};
  // Share of the run done, 0 .. 1, on the calling thread every few
  // milliseconds: (points finished + the current point's share) / points, the
  // point's share being the larger of (least errors over the decisions /
  // target) and (bits / max_bits). Returning false cancels; the point under way
  // is then not reported.
  std::function<bool(double share)> progress = {};
};

// Simulates the points of `run` one after another, checking nothing again.
// Workers: settings.threads, or the hardware's threads for 0 (at least 1);
// the calling thread only hands out work and calls the callbacks.
BerOutcome SimulateBer(const BerRun& run, const BerCallbacks& callbacks = {});

}  // namespace viterbi
