// The simulation's settings with any field values: any G and P bytes, Eb/N0
// values from raw bits (NaN, infinities), near the bounds or on decimal
// steps, counts anywhere in 64 bits, decisions repeated or missing, any
// threads. AcceptBerRun refuses with exactly the message of the first failing
// check, or accepts; BerPoints then gives 1 .. kMaxBerPoints points within the
// Eb/N0 bounds, the accepted run carries them, and SimulateBer runs: its points
// have the counts a run can give, written and read back as result records
// unchanged, and the same counts on one thread as on two.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analyses/ber_results.h"
#include "analyses/ber_simulation.h"
#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "fuzz_input.h"
#include "support/rows_coding.h"

namespace {

using viterbi::BerSettings;

double NextDb(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return static_cast<double>(data.ConsumeIntegralInRange<int>(-25000, 45000)) / 1000;
    case 1:
      return static_cast<double>(data.ConsumeIntegralInRange<int>(-250, 450)) / 10;
    case 2: {
      const double kNear[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              -0.0,
                              viterbi::kMinBerEbN0Db,
                              viterbi::kMaxBerEbN0Db,
                              std::nextafter(viterbi::kMinBerEbN0Db, -100.0),
                              std::nextafter(viterbi::kMaxBerEbN0Db, 100.0),
                              viterbi::kMinBerStepDb,
                              std::nextafter(viterbi::kMinBerStepDb, 0.0),
                              1e-9,
                              0.0605,
                              60.0};
      return kNear[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kNear) - 1)];
    }
    default:
      return std::bit_cast<double>(data.ConsumeIntegral<std::uint64_t>());
  }
}

std::uint64_t NextCount(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return data.ConsumeIntegralInRange<std::uint64_t>(0, 64);
    case 1:
      return data.ConsumeIntegralInRange<std::uint64_t>(0, 2'000'000);
    case 2: {
      constexpr std::uint64_t kNear[] = {
          viterbi::kMaxBerFrameLength, viterbi::kMaxBerFrameLength + 1, viterbi::kMaxBerBits,
          viterbi::kMaxBerBits + 1, std::numeric_limits<std::uint64_t>::max()};
      return kNear[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kNear) - 1)];
    }
    default:
      return data.ConsumeIntegral<std::uint64_t>();
  }
}

bool SameRecord(const viterbi::BerRecord& a, const viterbi::BerRecord& b) {
  return a.code == b.code && a.frame_length == b.frame_length && a.seeds == b.seeds &&
         a.ebn0_db == b.ebn0_db && a.counts == b.counts;
}

// Code bits sent in `steps` trellis steps.
std::uint64_t SentBits(const viterbi::CodeRows& code, std::uint64_t steps) {
  if (!code.puncturing) {
    return 3 * steps;
  }
  const viterbi::MatrixRows& p = *code.puncturing;
  const std::uint64_t period = p.row1.size();
  std::uint64_t sent = 0;
  for (std::uint64_t c = 0; c < period; ++c) {
    const std::uint64_t ones = (p.row1[c] == '1') + (p.row2[c] == '1') + (p.row3[c] == '1');
    sent += ones * (steps / period + (c < steps % period ? 1 : 0));
  }
  return sent;
}

// The points of a run, in order, and its outcome.
struct Run {
  viterbi::BerOutcome outcome = viterbi::BerOutcome::kDone;
  std::vector<viterbi::BerPoint> points;
  int messages = 0;
};

// SimulateBer cancelled at its third progress report: a few batches of frames.
Run Simulate(const viterbi::BerRun& accepted) {
  Run run;
  int reports = 0;
  int& messages = viterbi::fuzzing::MessageCount();
  messages = 0;
  run.outcome = viterbi::SimulateBer(
      accepted, {.point_finished = [&](const viterbi::BerPoint& p) { run.points.push_back(p); },
                 .progress =
                     [&](double share) {
                       if (!(share >= 0 && share <= 1)) {
                         std::abort();
                       }
                       return ++reports < 3;
                     }});
  run.messages = messages;
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  BerSettings settings;
  viterbi::CodeRows rows;
  rows.generator.row1 = viterbi::fuzzing::NextString(data, 17);
  rows.generator.row2 = viterbi::fuzzing::NextString(data, 17);
  rows.generator.row3 = viterbi::fuzzing::NextString(data, 17);
  viterbi::MatrixRows p;
  p.row1 = viterbi::fuzzing::NextString(data, 6);
  p.row2 = viterbi::fuzzing::NextString(data, 6);
  p.row3 = viterbi::fuzzing::NextString(data, 6);
  if (data.ConsumeBool()) {
    rows.puncturing = p;
  }
  settings.ebn0_from_db = NextDb(data);
  settings.ebn0_to_db = NextDb(data);
  settings.ebn0_step_db = NextDb(data);
  settings.frame_length = NextCount(data);
  settings.error_target = NextCount(data);
  settings.max_bits = NextCount(data);
  settings.seed = data.ConsumeIntegral<std::uint64_t>();
  settings.decisions.resize(data.ConsumeIntegralInRange<std::size_t>(0, 5));
  for (viterbi::Decision& d : settings.decisions) {
    d = static_cast<viterbi::Decision>(data.ConsumeIntegralInRange<int>(0, 3));
  }
  settings.threads = data.ConsumeBool() ? data.ConsumeIntegralInRange<unsigned>(0, 3)
                                        : data.ConsumeIntegral<unsigned>();

  // The code made as a window makes it: silently, with the message every
  // coding operation would report.
  int& messages = viterbi::fuzzing::MessageCount();
  std::string& message = viterbi::fuzzing::LastMessage();
  messages = 0;
  message.clear();
  const viterbi::Checked<viterbi::Code> made = viterbi::MakeCode(rows);
  if (messages != 0 || viterbi::ReportRefusal(made) != made.ok() ||
      messages != (made ? 0 : 1) || (!made && message != made.refusal())) {
    std::abort();
  }
  if (!made) {
    return 0;
  }
  const viterbi::Code& code = *made;
  bool code_accepted = true;
  std::string code_message;
  if (rows.puncturing && !viterbi::PuncturingSendsAnyBit(p.row1, p.row2, p.row3)) {
    code_accepted = false;
    code_message = viterbi::messages::kPuncturingWithoutOne;
  }

  messages = 0;
  message = viterbi::AcceptBerRun(code, settings).refusal();
  const bool accepted = message.empty();
  if (messages != 0) {
    std::abort();
  }

  // The message of the first failing check, in the header's order; nothing
  // when every check passes. Check 4 (the points' count and distinct keys) is
  // not recomputed: its messages are taken where it may fail.
  const BerSettings& s = settings;
  namespace msg = viterbi::messages;
  const auto in_range = [](double x) {
    return std::isfinite(x) && x >= viterbi::kMinBerEbN0Db && x <= viterbi::kMaxBerEbN0Db;
  };
  const bool points_pass = in_range(s.ebn0_from_db) && in_range(s.ebn0_to_db) &&
                           s.ebn0_from_db <= s.ebn0_to_db && std::isfinite(s.ebn0_step_db) &&
                           s.ebn0_step_db >= viterbi::kMinBerStepDb;
  bool check4 = false;
  const std::optional<std::string> expected = [&]() -> std::optional<std::string> {
    if (!code_accepted) {
      return code_message;
    }
    if (!in_range(s.ebn0_from_db) || !in_range(s.ebn0_to_db)) {
      return msg::kBerEbN0Range;
    }
    if (s.ebn0_from_db > s.ebn0_to_db) {
      return msg::kBerFromAboveTo;
    }
    if (!std::isfinite(s.ebn0_step_db) || s.ebn0_step_db < viterbi::kMinBerStepDb) {
      return msg::kBerStep;
    }
    if (!accepted && (message == msg::kBerTooManyPoints || message == msg::kBerStep)) {
      check4 = true;
      return message;
    }
    if (s.frame_length == 0 || s.frame_length > viterbi::kMaxBerFrameLength) {
      return msg::kBerFrameLength;
    }
    if (s.error_target == 0) {
      return msg::kBerErrorTarget;
    }
    if (s.max_bits < s.frame_length || s.max_bits > viterbi::kMaxBerBits) {
      return msg::kBerMaxBits;
    }
    if (s.decisions.empty()) {
      return msg::kBerNoDecision;
    }
    if (s.threads > viterbi::kMaxBerThreads) {
      return msg::kBerThreads;
    }
    // Check 10: the hard decoder gets the sent bits, the soft one L + m steps.
    const bool coded = std::any_of(s.decisions.begin(), s.decisions.end(), [](viterbi::Decision d) {
      return d != viterbi::Decision::kUncoded;
    });
    const std::size_t k = rows.generator.row1.size();
    const std::uint64_t steps = s.frame_length + k - 1;
    const std::uint64_t decoder_steps =
        std::max(steps, viterbi::DecoderSteps(SentBits(rows, steps), rows));
    if (coded && !viterbi::DecodingFits(decoder_steps, k)) {
      return viterbi::DecoderTooLongMessage(k, decoder_steps);
    }
    return std::nullopt;
  }();
  if (expected ? accepted || message != *expected : !accepted) {
    std::abort();
  }

  // Points exactly when checks 2 to 4 pass: within the bounds, keys distinct.
  const std::vector<double> points = viterbi::BerPoints(settings);
  if (!points_pass || (check4 && message == msg::kBerTooManyPoints)) {
    if (!points.empty()) {
      std::abort();
    }
  } else if (accepted || (code_accepted && !check4)) {
    if (points.empty() || points.size() > viterbi::kMaxBerPoints) {
      std::abort();
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!in_range(points[i]) ||
          (i > 0 && viterbi::PointKey(points[i]) <= viterbi::PointKey(points[i - 1]))) {
        std::abort();
      }
    }
  }

  if (!accepted) {
    return 0;  // no run to simulate
  }

  // A run's memory depends on the code, the frame length and the workers (one
  // frame's buffers and decoders each), never on max_bits or the number of
  // points: those only set how long it lasts. So the run keeps them as given
  // and is cancelled after a few batches instead, which keeps an input to
  // milliseconds while an allocation that grew with them would still be made
  // (and meet the fuzzer's malloc limit). Only frames beyond 2^14
  // add-compare-selects are shortened, for time; the memory bound of long
  // frames is the decoder bound of check 10, which is checked above against
  // the settings as given.
  BerSettings run = settings;
  const std::size_t k = code.ConstraintLength();
  const std::uint64_t states = std::uint64_t{1} << (k - 1);
  const std::uint64_t longest = std::max<std::uint64_t>(1, (std::uint64_t{1} << 14) / states);
  run.frame_length = std::min(run.frame_length, longest);
  // At most two workers: the machines that run this have few cores.
  run.threads = run.threads == 0 && std::thread::hardware_concurrency() <= 2
                    ? 0
                    : std::clamp(run.threads, 1u, 2u);
  messages = 0;
  const viterbi::Checked<viterbi::BerRun> accepted_run = viterbi::AcceptBerRun(code, run);
  run.threads = 1;
  const viterbi::Checked<viterbi::BerRun> single_run = viterbi::AcceptBerRun(code, run);
  if (!accepted_run || !single_run || messages != 0) {
    std::abort();
  }
  const std::vector<double> run_points = viterbi::BerPoints(run);
  if (accepted_run->points() != run_points || single_run->points() != run_points) {
    std::abort();
  }
  const Run parallel = Simulate(*accepted_run);
  const Run single = Simulate(*single_run);

  std::vector<viterbi::Decision> distinct;
  for (const viterbi::Decision d : run.decisions) {
    if (std::find(distinct.begin(), distinct.end(), d) == distinct.end()) {
      distinct.push_back(d);
    }
  }
  for (const Run* r : {&parallel, &single}) {
    if (r->messages != 0 ||
        (r->outcome == viterbi::BerOutcome::kDone) != (r->points.size() == run_points.size())) {
      std::abort();
    }
    for (std::size_t i = 0; i < r->points.size(); ++i) {
      const viterbi::BerPoint& point = r->points[i];
      if (point.ebn0_db != run_points[i] || point.key != viterbi::PointKey(point.ebn0_db) ||
          point.counts.size() != distinct.size()) {
        std::abort();
      }
      // Stopped by the error target or at max_bits; the counts a run can give.
      bool reached = true;
      for (std::size_t j = 0; j < distinct.size(); ++j) {
        const viterbi::ErrorCount& c = point.counts[j].second;
        if (point.counts[j].first != distinct[j] || c.frames == 0 ||
            c.frames > run.max_bits / run.frame_length) {
          std::abort();
        }
        reached = reached && c.bit_errors >= run.error_target;
      }
      if (!reached && point.counts[0].second.frames != run.max_bits / run.frame_length) {
        std::abort();
      }
      // Result files hold G and P in "0"/"1" (the command line takes no other
      // characters), so only such codes are written and read back.
      const auto binary = [](const viterbi::MatrixRows& rows) {
        return (rows.row1 + rows.row2 + rows.row3).find_first_not_of("01") == std::string::npos;
      };
      if (!binary(rows.generator) || (rows.puncturing && !binary(*rows.puncturing))) {
        continue;
      }
      const viterbi::BerRecord record = viterbi::RecordOfPoint(code, run, point);
      const viterbi::BerRecordsRead read =
          viterbi::ReadBerRecords(viterbi::FormatBerRecord(record) + "\n");
      if (!read.refusal.empty() || read.records.size() != 1 ||
          !SameRecord(read.records[0], record)) {
        std::abort();
      }
    }
  }
  // Counts never depend on the number of threads.
  for (std::size_t i = 0; i < std::min(parallel.points.size(), single.points.size()); ++i) {
    if (parallel.points[i].counts != single.points[i].counts) {
      std::abort();
    }
  }
  return 0;
}
