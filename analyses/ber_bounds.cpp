/*
 * Evaluates union bounds on the bit-error rate of a code from its distance spectrum, for soft and
 * hard decisions, next to the uncoded rate. ComputeBounds does the costly spectrum search once,
 * and TheoryAt then evaluates its result at any list of Eb/N0 values. Both bounds and the accuracy
 * check share one weighted sum over the terms and differ only in the pairwise error probability
 * passed in.
 */
#include "analyses/ber_bounds.h"

#include <cmath>
#include <optional>
#include <utility>

namespace viterbi {

namespace {

// A zero denominator yields rate 0, which the callers turn into a bound of 0 and an accuracy of
// false.
double Rate(CodeRate rate) {
  return rate.denominator == 0
             ? 0.0
             : static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
}

double Linear(double db) {
  return std::pow(10.0, db / 10.0);
}

// The probability that hard decisions with crossover p prefer a path at
// distance d: more than d/2 of its d bits wrong, half of the ties.
double HardPairwise(std::uint32_t d, double p) {
  // Needs 0 < p < 1, since both logarithms must be finite. log1p keeps the precision of 1 - p when
  // p is tiny.
  const double log_p = std::log(p);
  const double log_q = std::log1p(-p);
  double sum = 0.0;
  for (std::uint32_t e = d / 2; e <= d; ++e) {
    // d / 2 rounds down, so an odd d starts one term too early: d = 5 starts at e = 2, and 4 < 5
    // skips it. For d = 4, e = 2 is the tie and counts half.
    if (2 * e < d) {
      continue;
    }
    // The binomial term is built from logarithms because the factorials could overflow and the
    // powers of p underflow before their product is formed.
    const double log_term = std::lgamma(d + 1.0) - std::lgamma(e + 1.0) - std::lgamma(d - e + 1.0) +
                            e * log_p + (d - e) * log_q;
    const double term = std::exp(log_term);
    sum += 2 * e == d ? 0.5 * term : term;
  }
  return sum;
}

// The sum over terms first .. last - 1.
template <typename Pairwise>
double UnionSum(const SpectrumResult& spectrum, std::size_t first, std::size_t last,
                Pairwise&& pairwise) {
  double sum = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    const SpectrumTerm& term = spectrum.terms[i];
    if (term.information_per_column > 0) {
      sum += term.information_per_column * pairwise(term.d);
    }
  }
  return sum;
}

template <typename Pairwise>
double UnionBound(const SpectrumResult& spectrum, Pairwise&& pairwise) {
  return UnionSum(spectrum, 0, spectrum.terms.size(), pairwise);
}

// The tail after the last pair of terms, continued as a geometric series with
// the ratio of the last pair to the pair before, against 5 % of the sum.
template <typename Pairwise>
bool TailSmall(const SpectrumResult& spectrum, Pairwise&& pairwise) {
  const std::size_t n = spectrum.terms.size();
  if (n < 4) {
    return false;
  }
  const double sum = UnionSum(spectrum, 0, n, pairwise);
  const double last = UnionSum(spectrum, n - 2, n, pairwise);
  const double before = UnionSum(spectrum, n - 4, n - 2, pairwise);
  // The series converges only for a ratio below 1, and the division needs before > 0. Written as
  // !(x > 0), the first two tests also reject NaN.
  if (!(sum > 0) || !(before > 0) || last >= before) {
    return false;
  }
  const double ratio = last / before;
  // The tail is last * (ratio + ratio^2 + ...). With before = 4 and last = 1, the ratio is 0.25
  // and the tail 0.25 / 0.75, about 0.33, so the sum must be at least about 6.7 to pass.
  return last * ratio / (1.0 - ratio) <= 0.05 * sum;
}

double SoftPairwise(std::uint32_t d, double snr) {
  return QFunction(std::sqrt(2.0 * d * snr));
}

}  // namespace

double QFunction(double x) {
  return 0.5 * std::erfc(x / std::sqrt(2.0));
}

double UncodedBpskBer(double ebn0_db) {
  return QFunction(std::sqrt(2.0 * Linear(ebn0_db)));
}

double SoftUnionBound(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db) {
  const double snr = Rate(rate) * Linear(ebn0_db);
  if (snr <= 0) {
    return 0.0;
  }
  return UnionBound(spectrum, [&](std::uint32_t d) { return SoftPairwise(d, snr); });
}

double HardUnionBound(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db) {
  const double snr = Rate(rate) * Linear(ebn0_db);
  if (snr <= 0) {
    return 0.0;
  }
  const double p = QFunction(std::sqrt(2.0 * snr));
  // At high Eb/N0 the erfc underflows to 0, and HardPairwise would then take the logarithm of 0.
  // UnionBoundAccurate reports false for the same p.
  if (p <= 0) {
    return 0.0;
  }
  return UnionBound(spectrum, [&](std::uint32_t d) { return HardPairwise(d, p); });
}

bool UnionBoundAccurate(const SpectrumResult& spectrum, CodeRate rate, double ebn0_db, bool hard) {
  const double snr = Rate(rate) * Linear(ebn0_db);
  if (!(snr > 0)) {
    return false;
  }
  if (!hard) {
    return TailSmall(spectrum, [&](std::uint32_t d) { return SoftPairwise(d, snr); });
  }
  const double p = QFunction(std::sqrt(2.0 * snr));
  return p > 0 && TailSmall(spectrum, [&](std::uint32_t d) { return HardPairwise(d, p); });
}

CodeBounds ComputeBounds(const Code& code, const PropertiesProgress& progress) {
  CodeBounds bounds;
  bounds.rate = code.Rate();
  // Leaves the status at its default, kRefused, with the rate already filled in.
  if (!code.SendsAnyBit()) {
    return bounds;
  }
  // Dividing the limit avoids forming period * states, which could overflow.
  if (code.Period() > kMaxPropertyNodes / code.States()) {
    bounds.status = BoundsStatus::kTooLarge;
    return bounds;
  }
  SpectrumResult spectrum =
      DistanceSpectrum(code, kUnionBoundTerms, progress, SpectrumOverflow::kTruncate);
  switch (spectrum.outcome) {
    case PropertiesOutcome::kCatastrophic:
      bounds.status = BoundsStatus::kCatastrophic;
      return bounds;
    case PropertiesOutcome::kCancelled:
      bounds.status = BoundsStatus::kCancelled;
      return bounds;
    case PropertiesOutcome::kRefused:
      return bounds;
    case PropertiesOutcome::kDone:
      break;
  }
  // The spectrum is moved only after the switch has let kDone through, so the other outcomes leave
  // bounds.spectrum empty.
  bounds.spectrum = std::move(spectrum);
  bounds.status = BoundsStatus::kBounds;
  return bounds;
}

TheoryCurves TheoryAt(const CodeBounds& bounds, const std::vector<double>& ebn0_db) {
  TheoryCurves curves;
  curves.status = bounds.status;
  for (const double ebn0 : ebn0_db) {
    // Both bounds start at 0 and both accuracy flags at false, and they stay so unless the status
    // is kBounds.
    TheoryPoint point{ebn0, UncodedBpskBer(ebn0), 0.0, 0.0};
    if (bounds.status == BoundsStatus::kBounds) {
      point.soft_bound = SoftUnionBound(bounds.spectrum, bounds.rate, ebn0);
      point.hard_bound = HardUnionBound(bounds.spectrum, bounds.rate, ebn0);
      point.soft_accurate = UnionBoundAccurate(bounds.spectrum, bounds.rate, ebn0, false);
      point.hard_accurate = UnionBoundAccurate(bounds.spectrum, bounds.rate, ebn0, true);
    }
    curves.points.push_back(point);
  }
  return curves;
}

TheoryCurves ComputeTheory(const Code& code, const std::vector<double>& ebn0_db,
                           const PropertiesProgress& progress) {
  return TheoryAt(ComputeBounds(code, progress), ebn0_db);
}

}  // namespace viterbi
