#include "Statistics.h"

#include <gtest/gtest.h>

namespace pelmora::test {
namespace {

// The fairness thresholds come from these functions: they must agree with published tables.
TEST(Statistics, ChiSquareCriticalValuesMatchTables)
{
    EXPECT_NEAR(chiSquareUpperCritical(1, 0.05), 3.841459, 1e-5);
    EXPECT_NEAR(chiSquareUpperCritical(9, 0.01), 21.665994, 1e-5);
    EXPECT_NEAR(chiSquareUpperCritical(53, 0.001), 90.573, 1e-3);
    EXPECT_NEAR(chiSquareUpperCritical(79, 0.05), 100.749, 1e-3);
    EXPECT_NEAR(chiSquareLowerCritical(9, 0.05), 3.325113, 1e-5);
    EXPECT_NEAR(chiSquareLowerCritical(40, 0.001), 17.916, 1e-3);
    // Two-sided 1e-8 of a standard normal: z = 5.730729, one degree of freedom is z^2.
    EXPECT_NEAR(chiSquareUpperCritical(1, 1e-8), 5.730729 * 5.730729, 1e-4);
}

TEST(Statistics, PoissonTailMatchesItsSum)
{
    // P(X >= 3) for mean 1 is 1 - e^-1 (1 + 1 + 1/2) = 0.0803.
    EXPECT_EQ(poissonUpperCritical(1.0, 0.081), 3);
    EXPECT_EQ(poissonUpperCritical(1.0, 0.080), 4);
    // Mean 1e-7: a single event is already as rare as 1e-7.
    EXPECT_EQ(poissonUpperCritical(1e-7, 1e-6), 1);
}

TEST(Statistics, EvenCountsGiveZeroAndDeviationsAddUp)
{
    EXPECT_DOUBLE_EQ(chiSquareOfEvenCounts({ 5, 5, 5, 5 }), 0.0);
    // Expected 5 each: (1 + 1 + 4 + 4) / 5.
    EXPECT_DOUBLE_EQ(chiSquareOfEvenCounts({ 4, 6, 3, 7 }), 2.0);
}

} // namespace
} // namespace pelmora::test
