/*
 * Compares each row of the game catalogue, field by field, with a hand-written copy of the five
 * games. The parameterized test fetches a row through ruleFor and checks its address as well as
 * its contents, while a separate test walks the whole catalogue to fix its order. A deliberate
 * change to a game's rule therefore has to be made in both tables.
 */
#include "GameRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::test {
namespace {

// One row of the catalogue as the program's users know it, written out column by column.
struct ExpectedRule {
    std::string name;
    GameKind kind;
    // Both views point at string literals, which outlive the row copies that GoogleTest keeps; a
    // view of a temporary string would dangle.
    std::string_view optionButton;
    std::string_view caption;
    int count;
    int lowest;
    int highest;
    bool distinct;
    bool supplementary;
    int mostGamesPerRun;
    // Empty is a value of its own: a row without a width differs from one holding 0.0F.
    std::optional<float> lineZeroWidth;
    BoardArrangement arrangement;
    int printedLinesPerEntry;

    friend void PrintTo(const ExpectedRule &row, std::ostream *out) { *out << row.name; }
};

class GameCatalogue : public testing::TestWithParam<ExpectedRule> { };

TEST_P(GameCatalogue, RowHoldsEveryColumnOfTheGame)
{
    const ExpectedRule &expected = GetParam();
    const GameRule &rule = ruleFor(expected.kind);

    // Equal addresses show that ruleFor hands out the catalogue's own row and that a kind's
    // numeric value is its index there.
    EXPECT_EQ(&rule, &gameCatalogue.at(static_cast<std::size_t>(expected.kind)));
    EXPECT_EQ(rule.kind, expected.kind);
    EXPECT_EQ(rule.optionButton, expected.optionButton);
    EXPECT_EQ(rule.caption, expected.caption);
    EXPECT_EQ(rule.count, expected.count);
    EXPECT_EQ(rule.lowest, expected.lowest);
    EXPECT_EQ(rule.highest, expected.highest);
    EXPECT_EQ(rule.distinct, expected.distinct);
    EXPECT_EQ(rule.supplementary, expected.supplementary);
    EXPECT_EQ(rule.mostGamesPerRun, expected.mostGamesPerRun);
    EXPECT_EQ(rule.lineZeroWidth, expected.lineZeroWidth);
    EXPECT_EQ(rule.arrangement, expected.arrangement);
    EXPECT_EQ(rule.printedLinesPerEntry, expected.printedLinesPerEntry);
}

constexpr auto twoColumns = BoardArrangement::TwoColumnsOfTen;

// Games per run times printed lines per entry is 20 in every row: 20 * 1, or 10 * 2 for Pick 10.
INSTANTIATE_TEST_SUITE_P(Games, GameCatalogue,
    testing::Values(ExpectedRule { "Lotto", GameKind::Lotto, "opt6", "&Lotto", 7, 1, 54, true, true,
                        20, 3735.0F, twoColumns, 1 },
        ExpectedRule { "Take5", GameKind::Take5, "opt5", "&Take 5", 5, 1, 39, true, false, 20,
            std::nullopt, twoColumns, 1 },
        ExpectedRule { "Win4", GameKind::Win4, "Opt4", "&Win 4", 4, 0, 9, false, false, 20,
            std::nullopt, twoColumns, 1 },
        ExpectedRule { "Numbers", GameKind::Numbers, "opt3", "&Numbers", 3, 0, 9, false, false, 20,
            std::nullopt, twoColumns, 1 },
        ExpectedRule { "Pick10", GameKind::Pick10, "opt10", "&Pick 10", 10, 1, 80, true, false, 10,
            6510.0F, BoardArrangement::OneColumn, 2 }),
    [](const testing::TestParamInfo<ExpectedRule> &row) { return row.param.name; });

// The run looks for the chosen game in the catalogue's order.
TEST(GameCatalogueOrder, FollowsTheRunsSearchOrder)
{
    std::vector<GameKind> kinds;
    for (const GameRule &rule : gameCatalogue)
        kinds.push_back(rule.kind);
    // The parameterized test looks rows up by kind, so an extra sixth row would pass it unnoticed;
    // comparing the whole list catches it.
    EXPECT_EQ(kinds,
        (std::vector { GameKind::Lotto, GameKind::Take5, GameKind::Win4, GameKind::Numbers,
            GameKind::Pick10 }));
}

} // namespace
} // namespace pelmora::test
