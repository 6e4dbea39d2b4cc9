#pragma once

// Bit-error rate over Eb/N0 by simulation: frames of information bits are
// encoded, sent as BPSK over an AWGN channel (analyses/awgn_channel.h) and
// decoded with every chosen kind of decision on the same noise.
//
// Per Eb/N0 point p and frame f (f = 0, 1, ...):
//   - ChannelNoise(seed, PointKey(p), f) gives first the L information bits
//     (NextBits(), 64 per draw, bit 0 of a draw first, ceil(L / 64) draws), then
//     the noise of the code bits. The code word is Encode(information, code) of
//     engine/decoding.h: the L bits and the m zero tail bits,
//     punctured when the code is (FrameEncoder of analyses/ber_chain.h gives the
//     same bits). It is sent as BPSK with the noise of TransmitBpskFast
//     (analyses/ber_chain.h: Box-Muller in float seeded from the same stream,
//     the same values on every instruction set, many times faster than
//     TransmitBpsk) at sigma = NoiseSigma(Eb/N0, R) rounded to float,
//     R = code.Rate() (engine/code.h), the rate after puncturing
//     without the tail: Eb counts information bits.
//   - kHard: the received values cut by HardDecision to "0"/"1" and decoded by
//     the exact hard decoder (Decode of decoding.h, which re-inserts
//     erasures for punctured positions).
//     kSoft3: QuantiseSoft3 with step Soft3Step(sigma), depunctured with 0 at
//     the punctured positions, SoftViterbiDecoder::Decode.
//     kSoft: the same stream unquantised, SoftViterbiDecoder::DecodeUnquantised.
//     The first L decoded bits are compared with the information bits. A
//     worker takes a few consecutive frames at once and decodes kHard and
//     kSoft3 for them together (InterleavedViterbi, engine/interleaved_decoding.h),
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
// the settings and their check are in analyses/ber_settings.h, the threads and
// their memory in analyses/ber_plan.h):
//
//   const Checked<BerRun> run = AcceptBerRun(code, settings);
//   if (!run) {
//     ShowMessage(run.refusal());
//     return;
//   }
//   SimulateBer(*run, {.point_finished = [&](const BerPoint& p) { AddRow(p); },
//                      .progress = [&](double share) { return !Cancelled(share); }});

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "analyses/ber_settings.h"
#include "analyses/error_statistics.h"

namespace viterbi {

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
// Workers as PlanBerRun plans them; the calling thread only hands out work and
// calls the callbacks.
BerOutcome SimulateBer(const BerRun& run, const BerCallbacks& callbacks = {});

}  // namespace viterbi
