/*
 * Turns the results of a trial run into chart points, a chart title and CSV text. ChartPoints
 * takes each result's successes and trials, adds the share in percent and the bounds from
 * WilsonScoreInterval, and keeps the order of the results. TrialCsv then writes such points out as
 * they are, so the bounds are computed once, in ChartPoints. The functions share no state.
 */
#include "analyses/trial_statistics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace viterbi {

namespace {

// "96,00": two decimals, decimal comma, independent of the C locale.
// Both conversions round the exact binary value correctly; a standard library
// without to_chars for floating point (em++'s) takes printf, whose decimal
// mark is "." or "," and becomes "," below either way.
std::string GermanPercent(double percent) {
  std::array<char, 64> buffer{};
#if __cpp_lib_to_chars >= 201611L
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), percent,
                                          std::chars_format::fixed, 2);
  if (error != std::errc()) {
    return "";
  }
#else
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.2f", percent);
  // snprintf returns the length the full text needs, so a value of 64 or more means the text was
  // cut off.
  if (written < 0 || static_cast<std::size_t>(written) >= buffer.size()) {
    return "";
  }
  char* end = buffer.data() + written;
#endif
  // to_chars writes no terminating zero, so the text is bounded by `end` in both branches.
  std::string text(buffer.data(), end);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

// The Wilson interval as shares 0 .. 1, not percent. 8 of 10 with z = 2: denominator 1.4, centre
// 1.0 / 1.4 = 0.714, half width 0.230, so about 0.484 .. 0.945, not symmetric about 0.8.
ShareInterval WilsonScoreInterval(std::int32_t successes, std::int32_t trials, double z) {
  // Tested before the range of `successes`, so a run with negative trials gets the default
  // interval and no exception.
  if (trials <= 0) {
    return {};
  }
  if (successes < 0 || successes > trials) {
    throw std::invalid_argument("WilsonScoreInterval: successes " + std::to_string(successes) +
                                " outside 0 .. trials " + std::to_string(trials));
  }
  // As a double, so that the division below keeps its fraction.
  const double n = trials;
  const double p = successes / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half_width = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  ShareInterval interval{std::clamp(centre - half_width, 0.0, 1.0),
                         std::clamp(centre + half_width, 0.0, 1.0)};
  // Exact at the ends, where rounding would leave a hair's breadth.
  if (successes == 0) {
    interval.lower = 0.0;
  }
  if (successes == trials) {
    interval.upper = 1.0;
  }
  return interval;
}

std::vector<TrialChartPoint> ChartPoints(const std::vector<TrialResult>& results) {
  std::vector<TrialChartPoint> points;
  points.reserve(results.size());
  for (const TrialResult& result : results) {
    TrialChartPoint point;
    point.error_count = result.error_count;
    point.trials = result.trials;
    point.successes = result.successes;
    // Without trials `percent` keeps its initial value, and nothing is divided by zero.
    if (result.trials > 0) {
      point.percent = 100.0 * result.successes / result.trials;
    }
    const ShareInterval interval = WilsonScoreInterval(result.successes, result.trials);
    point.lower_percent = 100.0 * interval.lower;
    point.upper_percent = 100.0 * interval.upper;
    points.push_back(point);
  }
  return points;
}

std::string TrialChartTitle(const CodeRows& code, std::uint32_t period) {
  const MatrixRows& g = code.generator;
  std::string title = "G = " + g.row1 + " / " + g.row2 + " / " + g.row3;
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    title += ", P = " + p->row1 + " / " + p->row2 + " / " + p->row3;
  }
  return title + ", Periode " + std::to_string(period) + " Bit";
}

// Fields are separated by semicolons because the percentages contain a decimal comma. The leading
// bytes are the UTF-8 byte order mark. Without points only the header line is returned.
std::string TrialCsv(const std::vector<TrialChartPoint>& points) {
  std::string csv =
      "\xEF\xBB\xBF"
      "Fehler je Periode;Versuche;Erfolge;Exakt dekodiert in %;"
      "Untere 95-%-Grenze in %;Obere 95-%-Grenze in %\r\n";
  for (const TrialChartPoint& point : points) {
    csv += std::to_string(point.error_count) + ';' + std::to_string(point.trials) + ';' +
           std::to_string(point.successes) + ';' + GermanPercent(point.percent) + ';' +
           GermanPercent(point.lower_percent) + ';' + GermanPercent(point.upper_percent) + "\r\n";
  }
  return csv;
}

}  // namespace viterbi
