/*
 * Computes critical values for chi-square and Poisson tests from the incomplete gamma functions,
 * without tables. The two ratio functions pick a power series or a continued fraction by the size
 * of x, and both expansions share one prefactor. The chi-square thresholds invert these ratios by
 * bisection, the Poisson one by counting upwards. Nothing is kept between calls.
 */
#include "Statistics.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace pelmora::test {

namespace {

constexpr int maximumTerms = 100000;
constexpr double relativeAccuracy = 1e-15;

// exp(-x) x^a / Gamma(a), the factor in front of both expansions below.
double gammaPrefactor(double a, double x)
{
    // Summing logarithms keeps the power and the gamma function from overflowing for large a. x
    // must be above zero, which the early returns of the ratio functions ensure.
    return std::exp(a * std::log(x) - x - std::lgamma(a));
}

// P(a, x) by its power series; converges fast for x < a + 1.
double lowerGammaBySeries(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < maximumTerms && std::abs(term) > std::abs(sum) * relativeAccuracy; ++n) {
        term *= x / (a + n);
        sum += term;
    }
    return sum * gammaPrefactor(a, x);
}

// Q(a, x) by its continued fraction (modified Lentz); converges fast for x >= a + 1.
double upperGammaByFraction(double a, double x)
{
    // Stands in for a denominator that comes out near zero, so that its reciprocal stays finite.
    constexpr double tiny = std::numeric_limits<double>::min() / relativeAccuracy;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double fraction = d;
    for (int n = 1; n < maximumTerms; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        d = std::abs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::abs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        const double step = d * c;
        fraction *= step;
        if (std::abs(step - 1.0) < relativeAccuracy)
            break;
    }
    return fraction * gammaPrefactor(a, x);
}

// The smallest x >= 0 (to 1e-12 relative) from which the monotone `reached` holds.
template<typename Predicate>
double firstReached(Predicate reached)
{
    double low = 0.0;
    double high = 1.0;
    while (!reached(high))
        high *= 2.0;
    for (int step = 0; step < 200 && high - low > 1e-12 * high; ++step) {
        const double middle = (low + high) / 2.0;
        (reached(middle) ? high : low) = middle;
    }
    // `reached` was seen to hold at high after each step, which is not so for low.
    return high;
}

} // namespace

double lowerGammaRatio(double a, double x)
{
    if (x <= 0.0)
        return 0.0;
    return x < a + 1.0 ? lowerGammaBySeries(a, x) : 1.0 - upperGammaByFraction(a, x);
}

double upperGammaRatio(double a, double x)
{
    if (x <= 0.0)
        return 1.0;
    // A small upper tail comes straight from the fraction, since 1 - P would lose its digits to
    // rounding.
    return x < a + 1.0 ? 1.0 - lowerGammaBySeries(a, x) : upperGammaByFraction(a, x);
}

double chiSquareUpperCritical(int degrees, double chance)
{
    const double half = degrees / 2.0;
    return firstReached([=](double x) { return upperGammaRatio(half, x / 2.0) <= chance; });
}

double chiSquareLowerCritical(int degrees, double chance)
{
    const double half = degrees / 2.0;
    return firstReached([=](double x) { return lowerGammaRatio(half, x / 2.0) >= chance; });
}

std::int64_t poissonUpperCritical(double mean, double chance)
{
    // P(X >= c) = P(c, mean) for c >= 1.
    std::int64_t c = 1;
    // For mean 1 and chance 0.081 the tails are 0.632, 0.264 and 0.0803 for c = 1, 2 and 3, so the
    // loop stops at 3.
    while (lowerGammaRatio(static_cast<double>(c), mean) > chance)
        ++c;
    return c;
}

double chiSquareOfEvenCounts(const std::vector<std::int64_t> &counts)
{
    const auto total
        = static_cast<double>(std::accumulate(counts.begin(), counts.end(), std::int64_t { 0 }));
    // Counts 2 and 4 give 3 expected in each cell and a statistic of 1/3 + 1/3. The total must be
    // above zero, as the deviations are divided by this.
    const double expected = total / static_cast<double>(counts.size());
    double statistic = 0.0;
    for (const std::int64_t count : counts) {
        const double deviation = static_cast<double>(count) - expected;
        statistic += deviation * deviation / expected;
    }
    return statistic;
}

} // namespace pelmora::test
