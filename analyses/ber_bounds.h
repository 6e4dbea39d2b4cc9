#pragma once

// Theory beside the simulated bit-error rates (analyses/ber_simulation.h):
// uncoded BPSK and the union bounds of a code for soft and hard decisions.
//
// With the distance spectrum of analyses/code_properties.h (c_d the
// information weight of the paths of weight d, summed over all T starting
// columns of a punctured code, T = 1 for a plain one) and R the rate after
// puncturing (Code::Rate):
//
//   P_b <= sum over d of (c_d / T) * P_d,
//
// i.e. the per-column average c_d / T per information bit (k = 1). Summing
// over the T columns and dividing by the T information bits of a period gives
// the same; dividing the per-column average once more by T would undercut the
// simulated rates of punctured codes by the factor T at high Eb/N0.
//
//   soft decisions:  P_d = Q(sqrt(2 R d Eb/N0))
//   hard decisions:  P_d = sum_{e > d/2} C(d, e) p^e (1 - p)^(d - e)
//                          + (d even) 1/2 C(d, d/2) p^(d/2) (1 - p)^(d/2),
//                    p = Q(sqrt(2 R Eb/N0))
//
// The sums use the spectrum's first kUnionBoundTerms terms from d_free on
// (fewer when counts pass 64 bits). The full sums diverge at low Eb/N0, so no
// number of terms makes every bound below 0.5 accurate: with 30 terms the
// K = 7 rate-1/3 bound is accurate (within 5 %) from about 4e-4 down, the
// K = 14 one from about 1e-6. Each point therefore says whether its truncated sum is accurate:
// the tail left out, estimated as a geometric series from the last two pairs of
// terms (pairs, since many codes have paths of even weight only), is at most
// 5 % of the sum. Where it is not, the value is still given (it may exceed 1).

#include <cstdint>
#include <vector>

#include "analyses/code_properties.h"
#include "engine/decoding.h"

namespace viterbi {

// Spectrum terms in the union bounds.
inline constexpr int kUnionBoundTerms = 30;

// Q(x) = 1/2 erfc(x / sqrt 2), the tail of the standard normal distribution.
double QFunction(double x);

// Uncoded BPSK with hard decisions: Q(sqrt(2 Eb/N0)), Eb/N0 in dB.
double UncodedBpskBer(double ebn0_db);

// The union bounds for a spectrum (terms d_free, d_free + 1, ... as
// DistanceSpectrum gives them) and a rate R = rate.numerator / denominator.
// 0 without terms or with R = 0.
double SoftUnionBound(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db);
double HardUnionBound(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db);

// Whether the terms of `spectrum` give an accurate bound: the geometric tail
// estimate described above, for soft (hard = false) or hard decisions. False
// with fewer than 4 terms or when the last terms do not decrease.
bool UnionBoundAccurate(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db, bool hard);

// Whether a code has union bounds.
enum class BoundsStatus {
  kBounds,        // soft and hard bounds computed
  kCatastrophic,  // infinitely many information errors possible: no bound
  kTooLarge,      // states * period beyond kMaxPropertyNodes: not computed
  kRefused,       // a punctured code whose P sends no bit
  kCancelled,     // the progress hook returned false
};

struct TheoryPoint {
  double ebn0_db = 0.0;
  double uncoded = 0.0;     // UncodedBpskBer
  double soft_bound = 0.0;  // 0 unless status is kBounds
  double hard_bound = 0.0;
  bool soft_accurate = false;  // the terms left out add at most 5 % (estimated)
  bool hard_accurate = false;
};

struct TheoryCurves {
  BoundsStatus status = BoundsStatus::kRefused;
  std::vector<TheoryPoint> points;  // one per Eb/N0 given, uncoded always filled
};

// What the bounds of a code rest on, computed once per code: its spectrum of
// kUnionBoundTerms terms and its rate.
struct CodeBounds {
  BoundsStatus status = BoundsStatus::kRefused;
  CodeRate rate{};
  SpectrumResult spectrum{};  // the terms when status is kBounds
};

// A catastrophic code or one too large for the spectrum gives its status, and
// so do counts beyond 64 bits (the terms below give the bounds). Nothing is
// shown. `progress` is handed to DistanceSpectrum.
CodeBounds ComputeBounds(const Code& code, const PropertiesProgress& progress = {});

// The three curves at `ebn0_db`: the uncoded one always, the bounds when
// `bounds` has them.
TheoryCurves TheoryAt(const CodeBounds& bounds, const std::vector<double>& ebn0_db);

// TheoryAt(ComputeBounds(code, progress), ebn0_db).
TheoryCurves ComputeTheory(const Code& code, const std::vector<double>& ebn0_db,
                           const PropertiesProgress& progress = {});

}  // namespace viterbi
