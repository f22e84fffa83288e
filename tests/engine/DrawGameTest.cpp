#include "DrawGame.h"
#include "GameRule.h"
#include "ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace pelmora::test {
namespace {

const float largestBelowOne = std::nextafter(1.0F, 0.0F);

// A scripted value: either a raw value of the source or the number it should draw.
using Step = std::variant<int, float>;

double widthOf(const GameRule &rule)
{
    return rule.highest - rule.lowest + 1.0;
}

// The middle of the values of the source that draw `number`, far from both boundaries.
float valueDrawing(GameKind kind, int number)
{
    const GameRule &rule = ruleFor(kind);
    return static_cast<float>((number - rule.lowest + 0.5) / widthOf(rule));
}

std::vector<float> script(GameKind kind, std::initializer_list<Step> steps)
{
    std::vector<float> values;
    for (const Step &step : steps) {
        values.push_back(std::holds_alternative<float>(step)
                ? std::get<float>(step)
                : valueDrawing(kind, std::get<int>(step)));
    }
    return values;
}

struct ScriptedDraw {
    std::string name;
    GameKind kind;
    std::vector<float> script;
    DrawnGame expected;

    friend void PrintTo(const ScriptedDraw &row, std::ostream *out) { *out << row.name; }
};

std::vector<ScriptedDraw> scriptedDraws()
{
    using enum GameKind;
    return {
        { "LottoEnds", Lotto, script(Lotto, { 0.0F, largestBelowOne, 17, 3, 9, 41, 26 }),
            { 1, 54, 17, 3, 9, 41, 26 } },
        { "Take5Ends", Take5, script(Take5, { largestBelowOne, 0.0F, 20, 7, 30 }),
            { 39, 1, 20, 7, 30 } },
        { "Win4Ends", Win4, script(Win4, { 0.0F, largestBelowOne, largestBelowOne, 0.0F }),
            { 0, 9, 9, 0 } },
        { "NumbersEnds", Numbers, script(Numbers, { largestBelowOne, 0.0F, largestBelowOne }),
            { 9, 0, 9 } },
        { "Pick10Ends", Pick10,
            script(Pick10, { 0.0F, 40, 2, 79, 33, 12, 61, 5, 48, largestBelowOne }),
            { 1, 40, 2, 79, 33, 12, 61, 5, 48, 80 } },
        // Digit games keep repeated digits, up to all of them being equal.
        { "Win4KeepsRepeats", Win4, script(Win4, { 0, 7, 7, 2 }), { 0, 7, 7, 2 } },
        { "Win4AllEqual", Win4, script(Win4, { 7, 7, 7, 7 }), { 7, 7, 7, 7 } },
        { "NumbersAllZero", Numbers, script(Numbers, { 0.0F, 0.0F, 0.0F }), { 0, 0, 0 } },
        // The candidate for position 5 equals position 2: only position 5 is drawn again.
        { "LottoClashAtFiveWithTwo", Lotto, script(Lotto, { 5, 12, 30, 41, 12, 19, 50, 2 }),
            { 5, 12, 30, 41, 19, 50, 2 } },
        { "Take5ClashAtFiveWithTwo", Take5, script(Take5, { 8, 33, 1, 27, 33, 14 }),
            { 8, 33, 1, 27, 14 } },
        { "Pick10ClashAtFiveWithTwo", Pick10,
            script(Pick10, { 70, 4, 55, 13, 4, 66, 21, 38, 80, 9, 47 }),
            { 70, 4, 55, 13, 66, 21, 38, 80, 9, 47 } },
        // The supplementary number is redrawn against the oldest, the newest and a middle
        // main number.
        { "LottoSupplementaryRedrawn", Lotto,
            script(Lotto, { 10, 20, 30, 40, 50, 54, 10, 54, 30, 1 }),
            { 10, 20, 30, 40, 50, 54, 1 } },
        // Redraws at several positions, twice in a row, and at the ends of the range.
        { "Pick10RedrawsEverywhere", Pick10,
            script(Pick10, { largestBelowOne, 80, 79, 80, 79, 0.0F, 1, 0.0F, 2, 3, 4, 5, 6, 7, 8 }),
            { 80, 79, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "Take5RedrawAtZero", Take5, script(Take5, { 0.0F, 0.0F, 0.0F, 2, 1, 3, 4, 5 }),
            { 1, 2, 3, 4, 5 } },
        // Drawing order is kept: never sorted.
        { "LottoKeepsDrawingOrder", Lotto, script(Lotto, { 54, 3, 17, 9, 41, 26, 33 }),
            { 54, 3, 17, 9, 41, 26, 33 } },
    };
}

class DrawGameScripted : public testing::TestWithParam<ScriptedDraw> { };

TEST_P(DrawGameScripted, DrawsTheScriptedNumbersAfterOneReseed)
{
    const ScriptedDraw &draw = GetParam();
    ScriptedRandomSource source(draw.script);

    const DrawnGame drawn = drawGame(draw.kind, source);

    EXPECT_EQ(drawn, draw.expected);
    // One re-seed first, then one value per number plus one per redraw: the whole script.
    EXPECT_EQ(source.calls(), callsOfOneGame(draw.script.size()));
    EXPECT_EQ(source.reseeds(), 1);
}

INSTANTIATE_TEST_SUITE_P(Games, DrawGameScripted, testing::ValuesIn(scriptedDraws()),
    [](const testing::TestParamInfo<ScriptedDraw> &row) { return row.param.name; });

TEST(DrawGame, EveryGameReseedsOnceBeforeItsFirstValue)
{
    std::vector<float> values = script(GameKind::Numbers, { 1, 2, 3 });
    for (const float value : script(GameKind::Lotto, { 1, 2, 3, 4, 5, 6, 7 }))
        values.push_back(value);
    values.insert(values.end(), 3, 0.0F);
    ScriptedRandomSource source(values);

    EXPECT_EQ(drawGame(GameKind::Numbers, source), (DrawnGame { 1, 2, 3 }));
    EXPECT_EQ(drawGame(GameKind::Lotto, source), (DrawnGame { 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(drawGame(GameKind::Numbers, source), (DrawnGame { 0, 0, 0 }));

    std::vector<ScriptedRandomSource::Call> expected;
    for (const std::size_t valuesOfGame : { 3U, 7U, 3U }) {
        const auto game = callsOfOneGame(valuesOfGame);
        expected.insert(expected.end(), game.begin(), game.end());
    }
    EXPECT_EQ(source.calls(), expected);
    EXPECT_EQ(source.reseeds(), 3);
}

struct GameRange {
    std::string name;
    GameKind kind;
    int lowest;
    int highest;

    friend void PrintTo(const GameRange &row, std::ostream *out) { *out << row.name; }
};

class DrawGameBoundaries : public testing::TestWithParam<GameRange> { };

// The smallest value r of the source with width * r >= steps, in exact arithmetic: width * r
// is exact in double precision for every single-precision r.
float firstValueAtLeast(double width, int steps)
{
    float r = static_cast<float>(steps / width);
    while (width * static_cast<double>(r) < steps)
        r = std::nextafter(r, 1.0F);
    while (r > 0.0F && width * static_cast<double>(std::nextafter(r, 0.0F)) >= steps)
        r = std::nextafter(r, 0.0F);
    return r;
}

// Numbers for the positions after the first that differ from `number`, `number - 1` and
// each other, so that no redraw happens in a distinct game.
std::vector<float> fillerAfter(GameKind kind, int number)
{
    const GameRule &rule = ruleFor(kind);
    const int width = rule.highest - rule.lowest + 1;
    std::vector<float> values;
    for (int offset = 2; offset <= rule.count; ++offset)
        values.push_back(valueDrawing(kind, rule.lowest + (number - rule.lowest + offset) % width));
    return values;
}

DrawnGame drawWithFirstValue(GameKind kind, float first, int number)
{
    std::vector<float> values { first };
    const std::vector<float> filler = fillerAfter(kind, number);
    values.insert(values.end(), filler.begin(), filler.end());
    ScriptedRandomSource source(values);
    return drawGame(kind, source);
}

// Every number's values of the source start exactly where floor(width * r) + lowest says,
// worked out without narrowing to single precision: the value just below each start still
// draws the number before.
TEST_P(DrawGameBoundaries, EveryNumberStartsAtItsExactValue)
{
    const GameRange &range = GetParam();
    const double width = range.highest - range.lowest + 1.0;
    for (int number = range.lowest; number <= range.highest; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        const float start = firstValueAtLeast(width, number - range.lowest);
        EXPECT_EQ(drawWithFirstValue(range.kind, start, number).front(), number);
        if (number > range.lowest) {
            const float below = std::nextafter(start, 0.0F);
            EXPECT_EQ(drawWithFirstValue(range.kind, below, number).front(), number - 1);
        }
    }
    EXPECT_EQ(
        drawWithFirstValue(range.kind, largestBelowOne, range.highest).front(), range.highest);
}

INSTANTIATE_TEST_SUITE_P(Games, DrawGameBoundaries,
    testing::Values(GameRange { "Lotto", GameKind::Lotto, 1, 54 },
        GameRange { "Take5", GameKind::Take5, 1, 39 }, GameRange { "Win4", GameKind::Win4, 0, 9 },
        GameRange { "Numbers", GameKind::Numbers, 0, 9 },
        GameRange { "Pick10", GameKind::Pick10, 1, 80 }),
    [](const testing::TestParamInfo<GameRange> &row) { return row.param.name; });

} // namespace
} // namespace pelmora::test
