/*
 * Turns the raw fields of a bit-error-rate run into a BerRun the simulation can use unchecked, or
 * into the message of the first check that fails. AcceptBerRun works in stages: the Eb/N0 range is
 * checked before the points are computed from it, and the frame length before the trellis steps
 * derived from it. BerPoints shares the range check and the point computation, so a preview and an
 * accepted run list the same points.
 */
#include "analyses/ber_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"

namespace viterbi {

namespace {

// Indexed by the enum's value, so the order must match Decision.
constexpr std::array<const char*, 4> kDecisionNames = {"uncoded", "hard", "soft3", "soft"};

std::vector<Decision> DistinctDecisions(const std::vector<Decision>& decisions) {
  std::vector<Decision> distinct;
  for (const Decision d : decisions) {
    if (std::find(distinct.begin(), distinct.end(), d) == distinct.end()) {
      distinct.push_back(d);
    }
  }
  return distinct;
}

// Code bits sent for `steps` trellis steps.
std::uint64_t SentBits(const std::vector<std::uint8_t>& pattern, std::uint64_t steps) {
  // The pattern holds three flags per trellis step, so it needs at least three entries or the
  // division by period fails. With {1,1,1,1,0,0} and 5 steps: period 2, 4 bits per period, one
  // step left over with 3 bits, giving 2 * 4 + 3 = 11.
  const std::uint64_t period = pattern.size() / 3;
  std::uint64_t per_period = 0;
  std::uint64_t in_rest = 0;
  const std::uint64_t rest = steps % period;
  for (std::uint64_t i = 0; i < pattern.size(); ++i) {
    per_period += pattern[i];
    if (i / 3 < rest) {
      in_rest += pattern[i];
    }
  }
  return steps / period * per_period + in_rest;
}

// The refusal of the points, checks 2 to 4, without the points themselves.
std::string PointSettingsRefusal(const BerSettings& s) {
  const auto in_range = [](double x) {
    return std::isfinite(x) && x >= kMinBerEbN0Db && x <= kMaxBerEbN0Db;
  };
  if (!in_range(s.ebn0_from_db) || !in_range(s.ebn0_to_db)) {
    return messages::kBerEbN0Range;
  }
  if (s.ebn0_from_db > s.ebn0_to_db) {
    return messages::kBerFromAboveTo;
  }
  // NaN would pass the comparison alone; a step let through here is a divisor below.
  if (!std::isfinite(s.ebn0_step_db) || s.ebn0_step_db < kMinBerStepDb) {
    return messages::kBerStep;
  }
  const double intervals = (s.ebn0_to_db - s.ebn0_from_db) / s.ebn0_step_db + 1e-9;
  if (intervals + 1 > static_cast<double>(kMaxBerPoints)) {
    return messages::kBerTooManyPoints;
  }
  return {};
}

std::vector<double> PointsOf(const BerSettings& s) {
  // In doubles 0.3 / 0.1 falls just short of 3, and floor would lose the end point; the tolerance
  // keeps all four points from 0 to 0.3.
  const double intervals = (s.ebn0_to_db - s.ebn0_from_db) / s.ebn0_step_db + 1e-9;
  const auto count = static_cast<std::uint64_t>(std::floor(intervals)) + 1;
  std::vector<double> points;
  points.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    // Multiplying by the index keeps rounding errors from adding up over the points.
    const double x = s.ebn0_from_db + static_cast<double>(i) * s.ebn0_step_db;
    // The tolerance may take the last point up to 1e-9 steps beyond `to`.
    points.push_back(std::min(std::round(x * 1e9) / 1e9, s.ebn0_to_db));
  }
  return points;
}

}  // namespace

const char* DecisionName(Decision decision) {
  return kDecisionNames[static_cast<std::size_t>(decision)];
}

std::optional<Decision> DecisionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kDecisionNames.size(); ++i) {
    if (name == kDecisionNames[i]) {
      return static_cast<Decision>(i);
    }
  }
  return std::nullopt;
}

Checked<BerRun> AcceptBerRun(const Code& code, const BerSettings& s) {
  const auto refused = [](std::string message) {
    return Checked<BerRun>::Refused(std::move(message));
  };
  if (!code.SendsAnyBit()) {
    return refused(messages::kPuncturingWithoutOne);
  }
  if (std::string refusal = PointSettingsRefusal(s); !refusal.empty()) {
    return refused(std::move(refusal));
  }
  BerRun run(code, s);
  run.points_ = PointsOf(s);
  // Points closer than the key's resolution after rounding.
  const std::vector<double>& points = run.points_;
  // Strictly rising neighbours make all keys distinct.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (PointKey(points[i]) <= PointKey(points[i - 1])) {
      return refused(messages::kBerStep);
    }
  }
  if (s.frame_length == 0 || s.frame_length > kMaxBerFrameLength) {
    return refused(messages::kBerFrameLength);
  }
  if (s.error_target == 0) {
    return refused(messages::kBerErrorTarget);
  }
  // Leaves at least one whole frame per point: the simulation runs max_bits / frame_length frames,
  // rounded down.
  if (s.max_bits < s.frame_length || s.max_bits > kMaxBerBits) {
    return refused(messages::kBerMaxBits);
  }
  run.decisions_ = DistinctDecisions(s.decisions);
  if (run.decisions_.empty()) {
    return refused(messages::kBerNoDecision);
  }
  if (s.threads > kMaxBerThreads) {
    return refused(messages::kBerThreads);
  }
  run.frame_steps_ = s.frame_length + code.Memory();
  run.hard_decoder_steps_ = code.DecoderSteps(SentBits(code.SentPattern(), run.frame_steps_));
  if (std::any_of(run.decisions_.begin(), run.decisions_.end(), Coded)) {
    const std::size_t k = code.ConstraintLength();
    // Soft decoding covers every step of the frame, hard decoding the steps its sent bits call
    // for, so the longer one must fit.
    const std::uint64_t decoder_steps = std::max(run.frame_steps_, run.hard_decoder_steps_);
    if (!DecodingFits(decoder_steps, k)) {
      return refused(DecoderTooLongMessage(k, decoder_steps));
    }
  }
  return run;
}

std::vector<double> BerPoints(const BerSettings& settings) {
  if (!PointSettingsRefusal(settings).empty()) {
    return {};
  }
  return PointsOf(settings);
}

// The key also seeds the channel noise, so another scale or rounding would change the simulated
// counts.
std::int64_t PointKey(double ebn0_db) {
  return std::llround(ebn0_db * 1000.0);
}

}  // namespace viterbi
