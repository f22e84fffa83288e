#pragma once

#include "GameKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora {

enum class BoardArrangement {
    TwoColumnsOfTen, // lines 0-9 in the first column, 10-19 in the second
    OneColumn, // every line in the first column
};

// One row of the game catalogue: everything the program knows about a game.
struct GameRule {
    GameKind kind;
    std::string_view optionButton; // objectName of the game's option button
    std::string_view caption; // the option button's caption, '&' marks the access key
    int count; // numbers drawn per game
    std::int16_t lowest; // smallest value a number can take
    std::int16_t highest; // largest value a number can take
    bool distinct; // no number may repeat within one game
    bool supplementary; // the last number is the supplementary number
    std::int16_t mostGamesPerRun; // maximum of the game-count scroll bar
    std::optional<float> lineZeroWidth; // twips; empty: line 0 keeps its width
    BoardArrangement arrangement;
    int printedLinesPerEntry;
};

inline constexpr std::array<GameRule, 5> gameCatalogue { {
    { GameKind::Lotto, "opt6", "&Lotto", 7, 1, 54, true, true, 20, 3735.0F,
        BoardArrangement::TwoColumnsOfTen, 1 },
    { GameKind::Take5, "opt5", "&Take 5", 5, 1, 39, true, false, 20, std::nullopt,
        BoardArrangement::TwoColumnsOfTen, 1 },
    { GameKind::Win4, "Opt4", "&Win 4", 4, 0, 9, false, false, 20, std::nullopt,
        BoardArrangement::TwoColumnsOfTen, 1 },
    { GameKind::Numbers, "opt3", "&Numbers", 3, 0, 9, false, false, 20, std::nullopt,
        BoardArrangement::TwoColumnsOfTen, 1 },
    { GameKind::Pick10, "opt10", "&Pick 10", 10, 1, 80, true, false, 10, 6510.0F,
        BoardArrangement::OneColumn, 2 },
} };

// Each row stands at its game kind's place, where ruleFor looks for it.
static_assert(
    [] {
        for (std::size_t place = 0; place < gameCatalogue.size(); ++place) {
            if (static_cast<std::size_t>(gameCatalogue.at(place).kind) != place)
                return false;
        }
        return true;
    }(),
    "a catalogue row stands away from its game kind's place");

// The catalogue row of a game.
constexpr const GameRule &ruleFor(GameKind kind)
{
    return gameCatalogue.at(static_cast<std::size_t>(kind));
}

} // namespace pelmora
