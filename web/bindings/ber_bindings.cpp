// The bit-error-rate page. A BerSweep is the desktop window's run: the fields
// as typed and the code, checked once (AcceptBerRun). The page's own sweep
// counts the frames in frame order (BerPointCount) and gives the finished
// points, the theory, the records and the CSV; each Web Worker holds a sweep
// of the same fields that computes the bit errors of ranges of frames
// (BerFrames). Which worker computes which range changes nothing: a frame's
// noise follows from the seed, the point and its number.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_frames.h"
#include "analyses/ber_plan.h"
#include "analyses/ber_results.h"
#include "analyses/ber_settings.h"
#include "analyses/ber_table.h"
#include "analyses/chart_labels.h"
#include "analyses/known_codes.h"
#include "engine/notation.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"

namespace viterbi::web {

namespace {

using emscripten::val;

// The fields of the page as typed, the desktop window's.
struct PageBerFields {
  std::string from, to, step, frame_length, error_target, max_bits, seed;
  bool hard = true, soft3 = true, soft = true;
};

// A number typed in a field, as the desktop reads it: spaces before it, a
// sign, digits with at most one decimal mark ("," or "."), finite.
Checked<double> CheckedDecibels(const std::string& name, const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  i = i == std::string::npos ? text.size() : i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    number += text[i++];
  }
  bool digit = false;
  bool mark = false;
  bool valid = true;
  for (; valid && i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      number += c;
    } else if ((c == ',' || c == '.') && !mark) {
      mark = true;
      number += '.';
    } else {
      valid = false;
    }
  }
  const double value = valid && digit ? std::strtod(number.c_str(), nullptr) : 0.0;
  if (!valid || !digit || !std::isfinite(value)) {
    return Checked<double>::Refused(name + ": '" + text + "' ist kein gültiger Gleitkommawert");
  }
  return value;
}

// A count typed in a field; negative numbers become 0, which the run's checks
// refuse where it matters (as on the desktop).
Checked<std::uint64_t> CheckedCount(const std::string& name, const std::string& text) {
  const Checked<std::int64_t> value = CheckedInteger(name, text);
  if (!value) {
    return Checked<std::uint64_t>::Refused(value.refusal());
  }
  return static_cast<std::uint64_t>(*value < 0 ? 0 : *value);
}

std::string RowsText(const MatrixRows& rows) {
  return rows.row1 + ", " + rows.row2 + ", " + rows.row3;
}

// The window's caption: "G = (..., ..., ...)    P = (...)    Coderate R = 1/2".
std::string CaptionOf(const Code& code) {
  std::string caption = "G = (" + RowsText(code.Generator()) + ")";
  if (code.Puncturing()) {
    caption += "    P = (" + RowsText(*code.Puncturing()) + ")";
  }
  return caption + "    Coderate R = " + RateText(code.Rate());
}

// The chart's title: G in octal, P and the rate.
std::string TitleOf(const Code& code) {
  const MatrixRows& g = code.Generator();
  std::string title = "G = (" + OctalFromRow(g.row1) + ", " + OctalFromRow(g.row2) + ", " +
                      OctalFromRow(g.row3) + ") oktal, ";
  title += code.Puncturing() ? "P = (" + RowsText(*code.Puncturing()) + ")" : "ohne Punktierung";
  return title + ", R = " + RateText(code.Rate());
}

// The page's caption and title for the code as typed, or its refusal.
val BerCode(const PageCode& page_code) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  val result = Accepted();
  result.set("caption", CaptionOf(*code));
  result.set("title", TitleOf(*code));
  return result;
}

class BerSweep {
 public:
  // The run of the fields with the code, or the message of the first field or
  // check that fails (empty when accepted): the fields in the window's order,
  // then AcceptBerRun's checks.
  std::string Accept(const PageCode& page_code, const PageBerFields& fields) {
    const Checked<Code> code = CheckedCode(page_code);
    if (!code) {
      return code.refusal();
    }
    BerSettings settings;
    const std::pair<double*, std::pair<const char*, const std::string*>> decibels[] = {
        {&settings.ebn0_from_db, {"Eb/N0 von", &fields.from}},
        {&settings.ebn0_to_db, {"Eb/N0 bis", &fields.to}},
        {&settings.ebn0_step_db, {"Schrittweite", &fields.step}}};
    for (const auto& [value, field] : decibels) {
      const Checked<double> read = CheckedDecibels(field.first, *field.second);
      if (!read) {
        return read.refusal();
      }
      *value = *read;
    }
    const std::pair<std::uint64_t*, std::pair<const char*, const std::string*>> counts[] = {
        {&settings.frame_length, {"Rahmenlänge", &fields.frame_length}},
        {&settings.error_target, {"Fehlerziel", &fields.error_target}},
        {&settings.max_bits, {"Höchstens Bits je Punkt", &fields.max_bits}},
        {&settings.seed, {"Startwert", &fields.seed}}};
    for (const auto& [value, field] : counts) {
      const Checked<std::uint64_t> read = CheckedCount(field.first, *field.second);
      if (!read) {
        return read.refusal();
      }
      *value = *read;
    }
    settings.decisions.clear();
    const std::pair<bool, Decision> boxes[] = {{fields.hard, Decision::kHard},
                                               {fields.soft3, Decision::kSoft3},
                                               {fields.soft, Decision::kSoft}};
    for (const auto& [checked, decision] : boxes) {
      if (checked) {
        settings.decisions.push_back(decision);
      }
    }
    // One thread: every Web Worker has its own memory and its own sweep.
    settings.threads = 1;
    Checked<BerRun> run = AcceptBerRun(*code, settings);
    if (!run) {
      return run.refusal();
    }
    run_ = std::make_unique<BerRun>(std::move(*run));
    plan_ = PlanBerRun(*run_);
    return {};
  }

  // The Eb/N0 points in dB, in order.
  val Points() const {
    val list = val::array();
    for (const double point : run_->points()) {
      list.call<void>("push", point);
    }
    return list;
  }

  std::size_t FrameLength() const { return run_->settings().frame_length; }
  double MostFrames() const {
    return static_cast<double>(run_->settings().max_bits / run_->settings().frame_length);
  }
  std::size_t Decisions() const { return plan_.decisions.size(); }
  // Frames the decoders take together: ranges of whole groups run fastest.
  std::size_t GroupSize() const { return plan_.group; }
  std::string Caption() const { return CaptionOf(run_->code()); }
  std::string Title() const { return TitleOf(run_->code()); }

  // In a Web Worker: the bit errors of frames first .. first + count - 1 of
  // point `index`, frame i's decision k at [i * Decisions() + k].
  val Errors(std::size_t index, double first, std::size_t count) {
    if (!frames_) {
      frames_.emplace(plan_);
    }
    if (!channel_ || channel_index_ != index) {
      channel_ = ChannelOfPoint(plan_, run_->points()[index]);
      channel_index_ = index;
    }
    const std::size_t stride = plan_.decisions.size();
    std::vector<std::uint64_t> errors(count * stride);
    const auto start = static_cast<std::uint64_t>(first);
    for (std::size_t f = 0; f < count; f += plan_.group) {
      frames_->Run(*channel_, start + f, std::min(plan_.group, count - f),
                   errors.data() + f * stride);
    }
    // A frame has at most L <= 10^6 errors.
    std::vector<std::uint32_t> narrow(errors.begin(), errors.end());
    return val::global("Uint32Array")
        .new_(emscripten::typed_memory_view(narrow.size(), narrow.data()));
  }

  // On the page: counting of point `index` starts afresh.
  void BeginPoint(std::size_t index) { count_.emplace(plan_, run_->points()[index]); }

  // The errors of the next frames of the point (Errors' layout); true once the
  // point has stopped.
  bool Count(const val& errors) {
    const std::vector<std::uint32_t> narrow =
        emscripten::convertJSArrayToNumberVector<std::uint32_t>(errors);
    const std::vector<std::uint64_t> wide(narrow.begin(), narrow.end());
    return count_->Count(wide.data(), wide.size() / plan_.decisions.size());
  }

  double Share() const { return count_ ? count_->Share() : 0.0; }
  double FramesCounted() const { return count_ ? static_cast<double>(count_->Frames()) : 0.0; }

  // The stopped point joins the finished ones; its numbers for the chart:
  // {ebn0, results: [{decision, label, ber, low, high, bitErrors, bits}]}.
  val FinishPoint() {
    points_.push_back(count_->point());
    count_.reset();
    const BerPoint& point = points_.back();
    val result = val::object();
    result.set("ebn0", point.ebn0_db);
    val results = val::array();
    for (const auto& [decision, count] : point.counts) {
      const Interval interval = ConfidenceInterval95(count);
      val entry = val::object();
      entry.set("decision", std::string(DecisionName(decision)));
      entry.set("label", std::string(DecisionLabel(decision)));
      entry.set("ber", BitErrorRate(count));
      entry.set("low", interval.low);
      entry.set("high", interval.high);
      entry.set("bitErrors", static_cast<double>(count.bit_errors));
      entry.set("bits", static_cast<double>(count.bits));
      results.call<void>("push", entry);
    }
    result.set("results", results);
    return result;
  }

  std::size_t FinishedPoints() const { return points_.size(); }

  // The lower end of the rate axis: the finished points' rates and lower
  // interval ends, or before the first point the uncoded theory down to 1e-8.
  double AxisFloor() {
    std::vector<double> values;
    for (const BerPoint& point : points_) {
      for (const auto& [decision, count] : point.counts) {
        values.push_back(BitErrorRate(count));
        values.push_back(ConfidenceInterval95(count).low);
      }
    }
    if (values.empty()) {
      const BerSettings& s = run_->settings();
      for (const TheoryPoint& point :
           TheoryAt(Bounds(), TheoryGrid(s.ebn0_from_db, s.ebn0_to_db)).points) {
        values.push_back(std::max(point.uncoded, 1e-8));
      }
    }
    return LogAxisFloor(values);
  }

  // The theory's curves on the run's axis, clipped to floor .. 1:
  // [{name, bound, points: [[x, y], ...]}], the bounds only where the code has them.
  val Theory(double floor) {
    const BerSettings& s = run_->settings();
    const TheoryCurves theory = TheoryAt(Bounds(), TheoryGrid(s.ebn0_from_db, s.ebn0_to_db));
    struct Curve {
      const char* name;
      double TheoryPoint::*value;
      bool bound;
    };
    const Curve curves[] = {{"Uncodiert (Theorie)", &TheoryPoint::uncoded, false},
                            {"Schranke weich", &TheoryPoint::soft_bound, true},
                            {"Schranke hart", &TheoryPoint::hard_bound, true}};
    val list = val::array();
    for (const Curve& curve : curves) {
      if (curve.bound && theory.status != BoundsStatus::kBounds) {
        continue;
      }
      std::vector<CurvePoint> points;
      for (const TheoryPoint& point : theory.points) {
        points.push_back({point.ebn0_db, point.*curve.value});
      }
      val drawn = val::array();
      for (const CurvePoint& point : ClipToRateRange(points, floor, 1.0)) {
        val pair = val::array();
        pair.call<void>("push", point.x, point.y);
        drawn.call<void>("push", pair);
      }
      val entry = val::object();
      entry.set("name", std::string(curve.name));
      entry.set("bound", curve.bound);
      entry.set("points", drawn);
      list.call<void>("push", entry);
    }
    return list;
  }

  // The Eb/N0 axis: {from, to, step}, at least 0.5 dB wide.
  val Axis() const {
    const BerSettings& s = run_->settings();
    const double end = std::max(s.ebn0_to_db, s.ebn0_from_db + 0.5);
    val axis = val::object();
    axis.set("from", s.ebn0_from_db);
    axis.set("to", end);
    axis.set("step", EbN0TickStep(s.ebn0_from_db, end));
    return axis;
  }

  // The finished points as the desktop's "CSV speichern ..." writes them, as
  // the bytes of the file (a string would lose its byte-order mark).
  val Csv() {
    std::vector<double> ebn0;
    for (const BerPoint& point : points_) {
      ebn0.push_back(point.ebn0_db);
    }
    const std::string csv =
        BerCsv(points_, points_.empty() ? TheoryCurves{} : TheoryAt(Bounds(), ebn0));
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(csv.size(),
                                            reinterpret_cast<const std::uint8_t*>(csv.data())));
  }

  // The finished points as result records, one line each, as
  // `viterbi-cli ber --json` writes them (with the theory).
  std::string Records() {
    std::string lines;
    for (const BerPoint& point : points_) {
      const TheoryCurves theory = TheoryAt(Bounds(), {point.ebn0_db});
      lines += FormatBerRecord(RecordOfPoint(run_->code(), run_->settings(), point),
                               &theory.points.front(), theory.status == BoundsStatus::kBounds);
      lines += '\n';
    }
    return lines;
  }

 private:
  const CodeBounds& Bounds() {
    if (!bounds_) {
      bounds_ = ComputeBounds(run_->code());
    }
    return *bounds_;
  }

  std::unique_ptr<BerRun> run_;
  BerPlan plan_;
  std::optional<CodeBounds> bounds_;
  // In a worker.
  std::optional<BerFrames> frames_;
  std::optional<BerChannel> channel_;
  std::size_t channel_index_ = 0;
  // On the page.
  std::optional<BerPointCount> count_;
  std::vector<BerPoint> points_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(ber) {
  using namespace emscripten;
  value_object<PageBerFields>("BerFields")
      .field("from", &PageBerFields::from)
      .field("to", &PageBerFields::to)
      .field("step", &PageBerFields::step)
      .field("frameLength", &PageBerFields::frame_length)
      .field("errorTarget", &PageBerFields::error_target)
      .field("maxBits", &PageBerFields::max_bits)
      .field("seed", &PageBerFields::seed)
      .field("hard", &PageBerFields::hard)
      .field("soft3", &PageBerFields::soft3)
      .field("soft", &PageBerFields::soft);
  function("berCode", &BerCode);
  // "10⁻³" (UTF-8): the rate axis' labels, as the desktop's chart writes them.
  function("powerOfTenLabel", &PowerOfTenLabel);
  class_<BerSweep>("BerSweep")
      .constructor<>()
      .function("accept", &BerSweep::Accept)
      .function("points", &BerSweep::Points)
      .function("frameLength", &BerSweep::FrameLength)
      .function("mostFrames", &BerSweep::MostFrames)
      .function("decisions", &BerSweep::Decisions)
      .function("groupSize", &BerSweep::GroupSize)
      .function("caption", &BerSweep::Caption)
      .function("title", &BerSweep::Title)
      .function("errors", &BerSweep::Errors)
      .function("beginPoint", &BerSweep::BeginPoint)
      .function("count", &BerSweep::Count)
      .function("share", &BerSweep::Share)
      .function("framesCounted", &BerSweep::FramesCounted)
      .function("finishPoint", &BerSweep::FinishPoint)
      .function("finishedPoints", &BerSweep::FinishedPoints)
      .function("axisFloor", &BerSweep::AxisFloor)
      .function("theory", &BerSweep::Theory)
      .function("axis", &BerSweep::Axis)
      .function("csv", &BerSweep::Csv)
      .function("records", &BerSweep::Records);
}

}  // namespace viterbi::web
