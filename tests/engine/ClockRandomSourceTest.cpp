#include "ClockRandomSource.h"
#include "DrawGame.h"
#include "GameRule.h"
#include "Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace pelmora::test {
namespace {

// The production source seeds itself from std::random_device, so these tests cannot fix a
// seed: every threshold is set so that a fair source fails a check with a chance of at most
// 1e-8, which keeps the chance of any false failure of the whole suite below 1e-6.
constexpr double falseFailureChance = 1e-8;
constexpr int gamesPerSample = PELMORA_FAIRNESS_GAMES;

// A clock that always reads the same: the games of one run may all see one reading.
constexpr std::uint64_t frozenReading = 0x0123456789ABCDEFULL;
std::uint64_t frozenClock()
{
    return frozenReading;
}

enum class Clock { Running, Frozen };

ClockRandomSource sourceWith(Clock clock)
{
    return clock == Clock::Running ? ClockRandomSource() : ClockRandomSource(&frozenClock);
}

int widthOf(const GameRule &rule)
{
    return rule.highest - rule.lowest + 1;
}

// The chance that a game holds some number twice when its numbers are drawn independently:
// 1 - 10*9*8*7 / 10^4 for Win 4; zero for the games that redraw repeats.
double chanceOfARepeat(const GameRule &rule)
{
    if (rule.distinct)
        return 0.0;
    double allDifferent = 1.0;
    for (int position = 0; position < rule.count; ++position)
        allDifferent *= static_cast<double>(widthOf(rule) - position) / widthOf(rule);
    return 1.0 - allDifferent;
}

// The chance that two independent games are equal: one over the number of possible games.
double chanceOfEqualGames(const GameRule &rule)
{
    double games = 1.0;
    for (int position = 0; position < rule.count; ++position)
        games *= rule.distinct ? widthOf(rule) - position : widthOf(rule);
    return 1.0 / games;
}

// What a sample of successive games from one source shows.
struct Tally {
    explicit Tally(const GameRule &rule)
        : byPosition(static_cast<std::size_t>(rule.count),
            std::vector<std::int64_t>(static_cast<std::size_t>(widthOf(rule))))
        , pooled(static_cast<std::size_t>(widthOf(rule)))
    {
    }

    std::vector<std::vector<std::int64_t>> byPosition; // [position][number - lowest]
    std::vector<std::int64_t> pooled; // [number - lowest], every position
    std::int64_t games = 0;
    std::int64_t wrongLength = 0;
    std::int64_t outOfRange = 0;
    std::int64_t gamesWithARepeat = 0;
    std::int64_t equalToThePrevious = 0;
};

bool holdsARepeat(DrawnGame game)
{
    std::sort(game.begin(), game.end());
    return std::adjacent_find(game.begin(), game.end()) != game.end();
}

Tally drawSample(GameKind kind, Clock clock, int games)
{
    const GameRule &rule = ruleFor(kind);
    ClockRandomSource source = sourceWith(clock);
    Tally tally(rule);
    DrawnGame previous;
    for (int game = 0; game < games; ++game) {
        const DrawnGame drawn = drawGame(kind, source);
        ++tally.games;
        tally.wrongLength += drawn.size() != static_cast<std::size_t>(rule.count);
        tally.gamesWithARepeat += holdsARepeat(drawn);
        tally.equalToThePrevious += drawn == previous;
        for (std::size_t position = 0; position < drawn.size(); ++position) {
            const int number = drawn[position];
            if (number < rule.lowest || number > rule.highest
                || position >= tally.byPosition.size()) {
                ++tally.outOfRange;
                continue;
            }
            const auto cell = static_cast<std::size_t>(number - rule.lowest);
            ++tally.byPosition[position][cell];
            ++tally.pooled[cell];
        }
        previous = drawn;
    }
    return tally;
}

// Pearson's statistic of counts that should be even, checked against both tails of a
// chi-square distribution: too even is as suspicious as too uneven.
void expectEvenCounts(const std::vector<std::int64_t> &counts, double scale)
{
    const int degrees = static_cast<int>(counts.size()) - 1;
    const double statistic = chiSquareOfEvenCounts(counts) * scale;
    EXPECT_LE(statistic, chiSquareUpperCritical(degrees, falseFailureChance / 2));
    EXPECT_GE(statistic, chiSquareLowerCritical(degrees, falseFailureChance / 2));
}

struct FairnessCase {
    GameKind kind;
    Clock clock;

    std::string name() const
    {
        constexpr std::array games { "Lotto", "Take5", "Win4", "Numbers", "Pick10" };
        return std::string(games.at(static_cast<std::size_t>(kind)))
            + (clock == Clock::Running ? "_RunningClock" : "_FrozenClock");
    }

    friend void PrintTo(const FairnessCase &fairnessCase, std::ostream *out)
    {
        *out << fairnessCase.name();
    }
};

std::vector<FairnessCase> fairnessCases()
{
    std::vector<FairnessCase> cases;
    for (const GameRule &rule : gameCatalogue) {
        for (const Clock clock : { Clock::Running, Clock::Frozen })
            cases.push_back({ rule.kind, clock });
    }
    return cases;
}

class Fairness : public testing::TestWithParam<FairnessCase> {
protected:
    GameKind kind() const { return GetParam().kind; }
    const GameRule &rule() const { return ruleFor(kind()); }
    Tally sample() const { return drawSample(kind(), GetParam().clock, gamesPerSample); }
};

// Each position alone is uniform over the range, and the games are independent of each
// other, so the counts of one position over the sample are multinomial with k equal cells
// even in the games that redraw repeats: Pearson's statistic needs no scaling there and is
// chi-square with k - 1 degrees of freedom.
TEST_P(Fairness, EveryPositionDrawsEveryNumberEquallyOften)
{
    const Tally tally = sample();
    EXPECT_EQ(tally.wrongLength, 0);
    EXPECT_EQ(tally.outOfRange, 0);
    for (std::size_t position = 0; position < tally.byPosition.size(); ++position) {
        SCOPED_TRACE("position " + std::to_string(position + 1));
        expectEvenCounts(tally.byPosition[position], 1.0);
    }
}

// Pooled over the n positions of a game, the counts are not multinomial when the numbers
// of a game differ: each game adds n different numbers, so a count is a sum of Bernoulli
// (n/k) draws and the counts pull against each other. Their covariance is
// N (n/k) (k-n)/(k-1) (I - J/k), which makes Pearson's statistic (k-n)/(k-1) times a
// chi-square with k - 1 degrees of freedom; scaling by (k-1)/(k-n) restores it. Digits are
// drawn independently, so their pooled counts need no scaling.
TEST_P(Fairness, AllPositionsTogetherDrawEveryNumberEquallyOften)
{
    const Tally tally = sample();
    const double k = widthOf(rule());
    const double scale = rule().distinct ? (k - 1) / (k - rule().count) : 1.0;
    expectEvenCounts(tally.pooled, scale);
}

// Distinct games never repeat a number; Win 4 and Numbers repeat digits as often as
// independent digits do. The count of games with a repeat is binomial; it is checked with its
// normal approximation, whose skew at these sample sizes moves the tail chance by a few per
// cent of 1e-8 only.
TEST_P(Fairness, NumbersRepeatWithinAGameOnlyAsIndependentDrawsWould)
{
    const Tally tally = sample();
    const double chance = chanceOfARepeat(rule());
    if (chance == 0.0) {
        EXPECT_EQ(tally.gamesWithARepeat, 0);
        return;
    }
    const double expected = static_cast<double>(tally.games) * chance;
    const double deviation = static_cast<double>(tally.gamesWithARepeat) - expected;
    EXPECT_LE(deviation * deviation / (expected * (1.0 - chance)),
        chiSquareUpperCritical(1, falseFailureChance))
        << tally.gamesWithARepeat << " games with a repeat, " << expected << " expected";
}

// A re-seed must never bring back the previous game, even when the clock reads the same.
// Pairs of successive equal games are pairwise uncorrelated, so their count is close to
// Poisson with mean (N - 1) q, q the chance of two equal games: about 100 for Numbers,
// about zero for Lotto and Pick 10.
TEST_P(Fairness, SuccessiveGamesAreEqualOnlyByChance)
{
    const Tally tally = sample();
    const double mean = static_cast<double>(tally.games - 1) * chanceOfEqualGames(rule());
    EXPECT_LT(tally.equalToThePrevious, poissonUpperCritical(mean, falseFailureChance))
        << mean << " expected";
}

INSTANTIATE_TEST_SUITE_P(Games, Fairness, testing::ValuesIn(fairnessCases()),
    [](const testing::TestParamInfo<FairnessCase> &row) { return row.param.name(); });

// Twenty games of one run with one clock reading: none equals another. For Lotto and Pick 10
// two independent games are equal with a chance below 1e-12, so any equal pair is a replay.
TEST(FrozenClock, TwentyGamesOfARunAreAllDifferent)
{
    for (const GameKind kind : { GameKind::Lotto, GameKind::Pick10 }) {
        ClockRandomSource source(&frozenClock);
        std::set<DrawnGame> games;
        for (int game = 0; game < 20; ++game)
            games.insert(drawGame(kind, source));
        EXPECT_EQ(games.size(), 20U) << "game kind " << static_cast<int>(kind);
    }
}

std::vector<float> takeValues(RandomSource &source, std::size_t count)
{
    std::vector<float> values(count);
    std::generate(values.begin(), values.end(), [&source] { return source.nextSingle(); });
    return values;
}

bool holdsRun(const std::vector<float> &stream, const std::vector<float> &run)
{
    return std::search(stream.begin(), stream.end(), run.begin(), run.end()) != stream.end();
}

// Two sources on one frozen clock, each before and after a re-seed: no stream replays
// another. Eight equal values in a row (192 random bits) cannot happen by chance.
TEST(FrozenClock, ReseedDoesNotReplayAStreamBeforeIt)
{
    constexpr std::size_t streamLength = 512;
    constexpr std::size_t runLength = 8;
    ClockRandomSource first(&frozenClock);
    ClockRandomSource second(&frozenClock);
    std::vector<std::vector<float>> before;
    std::vector<std::vector<float>> after;
    for (ClockRandomSource *source : { &first, &second }) {
        before.push_back(takeValues(*source, streamLength));
        source->reseedFromClock();
        after.push_back(takeValues(*source, streamLength));
    }

    for (const auto &stream : after) {
        const std::vector<float> start(stream.begin(), stream.begin() + runLength);
        for (const auto &earlier : before)
            EXPECT_FALSE(holdsRun(earlier, start));
    }
    EXPECT_FALSE(holdsRun(before[1], { before[0].begin(), before[0].begin() + runLength }));
    EXPECT_FALSE(holdsRun(after[1], { after[0].begin(), after[0].begin() + runLength }));
    for (const auto &stream : { before[0], before[1], after[0], after[1] })
        EXPECT_TRUE(std::all_of(
            stream.begin(), stream.end(), [](float r) { return r >= 0.0F && r < 1.0F; }));
}

// Many re-seeds on one frozen clock: the first three values after each (72 random bits)
// never repeat, so no re-seed brings back the stream of an earlier one.
TEST(FrozenClock, NoReseedStartsAnEarlierStreamAgain)
{
    constexpr int reseeds = gamesPerSample / 10;
    ClockRandomSource source(&frozenClock);
    std::set<std::vector<float>> starts;
    for (int reseed = 0; reseed < reseeds; ++reseed) {
        source.reseedFromClock();
        starts.insert(takeValues(source, 3));
    }
    EXPECT_EQ(starts.size(), static_cast<std::size_t>(reseeds));
}

} // namespace
} // namespace pelmora::test
