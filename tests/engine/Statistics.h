#pragma once

#include <cstdint>
#include <vector>

namespace pelmora::test {

// Regularized lower and upper incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x).
double lowerGammaRatio(double a, double x);
double upperGammaRatio(double a, double x);

// The value that a chi-square variable with `degrees` degrees of freedom exceeds with
// probability `chance` (upper), or stays below with probability `chance` (lower).
double chiSquareUpperCritical(int degrees, double chance);
double chiSquareLowerCritical(int degrees, double chance);

// The smallest c with P(X >= c) <= chance for a Poisson variable X of mean `mean`.
std::int64_t poissonUpperCritical(double mean, double chance);

// Pearson's statistic of `counts` against the same expected count in every cell.
double chiSquareOfEvenCounts(const std::vector<std::int64_t> &counts);

} // namespace pelmora::test
