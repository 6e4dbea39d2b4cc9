#pragma once

// The numbers behind the chart of a periodic-error run: per error count the
// share of exact decodings with its 95 % confidence interval, and the run as
// CSV text for a spreadsheet.
//
// Usage after a run that collected its TrialResults:
//
//   const std::vector<TrialChartPoint> points = ChartPoints(results);
//   chart title:  TrialChartTitle(code, results.front().period)
//   file:         TrialCsv(points)

#include <cstdint>
#include <string>
#include <vector>

#include "analyses/periodic_error_trial.h"

namespace viterbi {

// z of a two-sided 95 % interval: the 97.5 % quantile of the standard normal
// distribution.
inline constexpr double kWilsonZ95 = 1.959963984540054;

// A share's interval, both bounds in 0 .. 1, lower <= upper.
struct ShareInterval {
  double lower = 0.0;
  double upper = 1.0;

  friend bool operator==(const ShareInterval&, const ShareInterval&) = default;
};

// The Wilson score interval of the share successes / trials:
//   (p + z²/2n ± z·sqrt(p(1 - p)/n + z²/4n²)) / (1 + z²/n),  p = successes / n.
// 50 of 100 give [0.4038, 0.5962]; 0 of n gives a lower bound of exactly 0 and
// n of n an upper bound of exactly 1. Without trials (trials <= 0) nothing is
// known: [0, 1]. Throws std::invalid_argument naming both values when
// trials > 0 and successes lies outside 0 .. trials.
ShareInterval WilsonScoreInterval(std::int32_t successes, std::int32_t trials,
                                  double z = kWilsonZ95);

// One error count of a run as the chart draws it, shares in percent.
struct TrialChartPoint {
  std::int32_t error_count = 0;
  std::int32_t trials = 0;  // as the run was given; negative counts have no successes
  std::int32_t successes = 0;
  double percent = 0.0;          // 100 · successes / trials, 0 without trials
  double lower_percent = 0.0;    // Wilson 95 % bounds of the share, in percent
  double upper_percent = 100.0;  // (0 .. 100 without trials)

  friend bool operator==(const TrialChartPoint&, const TrialChartPoint&) = default;
};

// The points of `results`, in their order. Percent is the exact share, not
// the rounded `percentage` of the memo line.
std::vector<TrialChartPoint> ChartPoints(const std::vector<TrialResult>& results);

// The code of a run for the chart's title:
//   "G = 100111 / 101011 / 111101, P = 11 / 10 / 01, Periode 30 Bit"
// P only when the code is punctured; the period printed unsigned. The rows'
// characters are copied as they are (the engine's 8-bit text); the rest is
// ASCII.
std::string TrialChartTitle(const CodeRows& code, std::uint32_t period);

// The run as CSV for a spreadsheet in a German locale: UTF-8 with a byte-order
// mark, ";" between fields, "," as decimal mark, CR LF line ends, one header
// line, then one line per point:
//   "Fehler je Periode;Versuche;Erfolge;Exakt dekodiert in %;
//    Untere 95-%-Grenze in %;Obere 95-%-Grenze in %"   (one line)
//   "5;100;96;96,00;90,16;98,43"
// Percentages with two decimals. No points give the header line alone.
std::string TrialCsv(const std::vector<TrialChartPoint>& points);

}  // namespace viterbi
