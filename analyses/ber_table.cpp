/*
 * Turns simulated counts and theory values into what a chart and a spreadsheet need: points per
 * decision, axis ranges, clipped curves and CSV text. The functions share no state and can be
 * called in any order, each working only from its arguments. Number formatting for the CSV goes
 * through two local helpers, so the decimal mark is settled in one place. The chart functions do
 * their range work in log10 of the rate, where a rate of 0 has no place and needs a rule of its
 * own.
 */
#include "analyses/ber_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace viterbi {

namespace {

// printf-formatted with "," as decimal mark.
std::string German(const char* format, double value) {
  char text[64];
  // snprintf writes the decimal mark of the current C locale; a point becomes a comma below, and a
  // comma stays as it is.
  std::snprintf(text, sizeof text, format, value);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', ',');
  return result;
}

std::string Rate(double value) {
  return German("%.4E", value);
}

}  // namespace

bool IsUpperBound(const ErrorCount& count) {
  // Without the test on bits, a count with nothing sent would also pass as free of errors.
  return count.bits > 0 && count.bit_errors == 0;
}

const char* DecisionLabel(Decision decision) {
  switch (decision) {
    case Decision::kUncoded:
      return "uncodiert";
    case Decision::kHard:
      return "hart";
    case Decision::kSoft3:
      return "weich (3 Bit)";
    case Decision::kSoft:
      return "weich (unquantisiert)";
  }
  return "";
}

std::vector<BerChartPoint> ChartPointsOf(const std::vector<BerPoint>& points, Decision decision) {
  std::vector<BerChartPoint> chart;
  for (const BerPoint& point : points) {
    for (const auto& [kind, count] : point.counts) {
      if (kind == decision) {
        chart.push_back({point.ebn0_db, count, BitErrorRate(count), ConfidenceInterval95(count)});
      }
    }
  }
  return chart;
}

std::vector<double> TheoryGrid(double from, double to) {
  // Negated so that a NaN at either end also gives the single value.
  if (!(to > from)) {
    return {from};
  }
  // From 0 to 60 dB would take 1200 steps of 0.05 dB; the clamp makes it 400 steps of 0.15 dB.
  const double steps = std::clamp(std::ceil((to - from) / 0.05), 1.0, 400.0);
  std::vector<double> grid;
  for (int i = 0; i <= static_cast<int>(steps); ++i) {
    // The last value is to itself, since the interpolated one could miss it by a rounding error.
    grid.push_back(i == static_cast<int>(steps) ? to : from + (to - from) * i / steps);
  }
  return grid;
}

double LogAxisFloor(const std::vector<double>& values) {
  double least = 0.0;
  for (const double value : values) {
    // 0.0 in least means that nothing usable has been found yet.
    if (value > 0.0 && std::isfinite(value) && (least == 0.0 || value < least)) {
      least = value;
    }
  }
  if (least == 0.0) {
    return 1e-6;
  }
  // A hair below, so that an exact power of ten keeps its own decade.
  const double exponent = std::floor(std::log10(least) + 1e-9);
  // A least value of 3.1E-4 has a log10 of about -3.5, which floors to -4 and gives 1E-4.
  return std::pow(10.0, std::clamp(exponent, -15.0, -1.0));
}

std::string BerCsv(const std::vector<BerPoint>& points, const TheoryCurves& theory) {
  std::string csv =
      "\xEF\xBB\xBF"
      "Eb/N0 in dB;Entscheidung;Rahmen;Rahmenfehler;Bits;Bitfehler;Bitfehlerrate;"
      "Untere 95-%-Grenze;Obere 95-%-Grenze;Uncodiert (Theorie);Schranke weich;Schranke hart;"
      "Anmerkung\r\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const BerPoint& point = points[i];
    // Two separators make three empty fields, so each row keeps the header's 13 columns whether
    // theory is there or not.
    std::string theory_fields = ";;";
    // Theory is matched by index alone; Eb/N0 is not compared.
    if (i < theory.points.size()) {
      const TheoryPoint& t = theory.points[i];
      theory_fields = Rate(t.uncoded) + ';';
      if (theory.status == BoundsStatus::kBounds) {
        theory_fields += Rate(t.soft_bound) + ';' + Rate(t.hard_bound);
      } else {
        theory_fields += ';';
      }
    }
    for (const auto& [decision, count] : point.counts) {
      const Interval interval = ConfidenceInterval95(count);
      csv += German("%g", point.ebn0_db) + ';' + DecisionLabel(decision) + ';' +
             std::to_string(count.frames) + ';' + std::to_string(count.frame_errors) + ';' +
             std::to_string(count.bits) + ';' + std::to_string(count.bit_errors) + ';' +
             Rate(BitErrorRate(count)) + ';' + Rate(interval.low) + ';' + Rate(interval.high) +
             ';' + theory_fields + ';' + (IsUpperBound(count) ? kUpperBoundNote : "") + "\r\n";
    }
  }
  return csv;
}

std::vector<CurvePoint> ClipToRateRange(const std::vector<CurvePoint>& curve, double low,
                                        double high) {
  // Both limits must be positive for their logarithms to be finite.
  const double log_low = std::log10(low);
  const double log_high = std::log10(high);
  // -inf below the axis for rates that cannot be drawn.
  const auto level = [](double y) {
    return std::isfinite(y) && y > 0.0 ? std::log10(y) : -std::numeric_limits<double>::infinity();
  };
  const auto inside = [&](double l) { return l >= log_low && l <= log_high; };
  std::vector<CurvePoint> clipped;
  // The point where the segment a-b crosses log level `limit`; none from or
  // to a rate that cannot be drawn.
  const auto add_crossing = [&](const CurvePoint& a, double la, const CurvePoint& b, double lb,
                                double limit) {
    if (std::isfinite(la) && std::isfinite(lb)) {
      // One end lies inside the range and the other outside, so la and lb differ and the division
      // is sound. From 1E-2 at 4 dB to 1E-4 at 6 dB with the limit 1E-3, t is 0.5 and the crossing
      // lies at 5 dB.
      const double t = (limit - la) / (lb - la);
      clipped.push_back({a.x + t * (b.x - a.x), std::pow(10.0, limit)});
    }
  };
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const double l = level(curve[i].y);
    if (i > 0) {
      const double previous = level(curve[i - 1].y);
      if (!inside(previous) && inside(l) && clipped.empty()) {
        // The crossing goes in before the inside point, which keeps the result in curve order.
        add_crossing(curve[i - 1], previous, curve[i], l, previous > log_high ? log_high : log_low);
      } else if (inside(previous) && !inside(l)) {
        add_crossing(curve[i - 1], previous, curve[i], l, l > log_high ? log_high : log_low);
        break;
      }
    }
    if (inside(l)) {
      clipped.push_back(curve[i]);
    } else if (!clipped.empty()) {
      break;
    }
  }
  return clipped;
}

double EbN0TickStep(double from, double to) {
  const double span = to - from;
  // Each limit belongs to the finer spacing: a span of exactly 4 dB still gets 0.5.
  if (span <= 4.0) {
    return 0.5;
  }
  if (span <= 10.0) {
    return 1.0;
  }
  return span <= 20.0 ? 2.0 : 5.0;
}

}  // namespace viterbi
