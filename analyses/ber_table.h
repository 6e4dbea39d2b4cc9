#pragma once

// The numbers behind the window "Bitfehlerrate über Eb/N0": the simulated
// points of each decision with their intervals, the theory curves on a fine
// grid, the range of the logarithmic axis, and the run as CSV text for a
// spreadsheet.
//
// Usage after (or during) a run that collected its BerPoints:
//
//   const std::vector<BerChartPoint> hard = ChartPointsOf(points, Decision::kHard);
//   const TheoryCurves theory = ComputeTheory(code, TheoryGrid(from, to));
//   file: BerCsv(points, ComputeTheory(code, ebn0 of the points))

#include <string>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_simulation.h"

namespace viterbi {

// The decision as the window names it: "uncodiert", "hart", "weich (3 Bit)",
// "weich (unquantisiert)".
const char* DecisionLabel(Decision decision);

// Whether a point's rate is known only as an upper bound: bits were sent and
// none was wrong. A chart shows such a point at the upper end of its 95 %
// interval (a logarithmic axis has no 0), the CSV says so in its last field.
bool IsUpperBound(const ErrorCount& count);
inline constexpr char kUpperBoundNote[] =
    "keine Bitfehler: Bitfehlerrate unter der oberen 95-%-Grenze";

// One simulated point of one decision.
struct BerChartPoint {
  double ebn0_db = 0.0;
  ErrorCount count;
  double ber = 0.0;   // BitErrorRate
  Interval interval;  // ConfidenceInterval95
};

// The points of `decision` in `points`, in their order (points without that
// decision left out).
std::vector<BerChartPoint> ChartPointsOf(const std::vector<BerPoint>& points, Decision decision);

// Eb/N0 values for smooth theory curves from `from` to `to` (dB): steps of
// 0.05 dB, at most 401 values, both ends included; one value when from >= to.
std::vector<double> TheoryGrid(double from, double to);

// The lower end of a logarithmic bit-error-rate axis that shows every
// positive value given: the power of ten at or below the least, within
// 1e-15 .. 1e-1 (1e-6 without positive values).
double LogAxisFloor(const std::vector<double>& values);

// A point of a curve on a chart: x in dB, y a rate.
struct CurvePoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// The part of a curve that lies within low <= y <= high on a logarithmic y
// axis, for drawings that do not clip (an SVG file): points outside are left
// out, and where the curve crosses a limit a point on the limit is put in,
// interpolated in x and log y. Points with y <= 0 or not finite count as below
// the axis. The first run of the curve inside the range is kept; a falling or
// rising curve has only one.
std::vector<CurvePoint> ClipToRateRange(const std::vector<CurvePoint>& curve, double low,
                                        double high);

// The spacing of Eb/N0 ticks for an axis from `from` to `to` dB: 0.5 up to
// 4 dB, 1 up to 10 dB, 2 up to 20 dB, else 5; ticks sit on multiples of it.
double EbN0TickStep(double from, double to);

// The run as CSV for a spreadsheet in a German locale: UTF-8 with a byte-order
// mark, ";" between fields, "," as decimal mark, CR LF line ends, one header
// line, then one line per point and decision:
//   "Eb/N0 in dB;Entscheidung;Rahmen;Rahmenfehler;Bits;Bitfehler;Bitfehlerrate;
//    Untere 95-%-Grenze;Obere 95-%-Grenze;Uncodiert (Theorie);Schranke weich;
//    Schranke hart;Anmerkung"   (one line)
//   "2,5;hart;120;37;120000;412;3,4333E-03;3,0512E-03;3,8461E-03;1,2507E-02;
//    1,0211E-04;4,2170E-02;"
// Rates in scientific notation with five significant digits. "Anmerkung" is
// kUpperBoundNote for a point without bit errors (IsUpperBound), else empty. `theory` holds
// one point per point of `points`, in the same order; where a bound is
// missing (a catastrophic code, or theory with fewer points) the field stays
// empty. No points give the header line alone.
std::string BerCsv(const std::vector<BerPoint>& points, const TheoryCurves& theory);

}  // namespace viterbi
