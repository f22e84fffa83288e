#pragma once

#include "DrawGame.h"
#include "GameKind.h"
#include "PdfWords.h"
#include "PrintItem.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

// A drawn game and its printed entry as it comes out in a fixed-pitch font, one column a
// character, column 1 at the left edge.
struct SampleGame {
    std::string name;
    GameKind kind;
    std::int16_t gameNumber;
    DrawnGame numbers;
    QStringList printedLines;

    PrintedEntry entry() const;
};

// One game of each kind, Pick 10's two lines included, and a game number past 9.
const std::vector<SampleGame> &sampleGames();

// The same game with another game number.
SampleGame renumbered(const SampleGame &game, std::int16_t gameNumber);

// The widest entries: every number of two digits.
const SampleGame &widestLotto();
const SampleGame &widestPick10();

// A run of the game, numbered from 1.
std::vector<SampleGame> runOf(const SampleGame &game, int games);

// The header lines of a run's page in the same font: title and "Good Luck !!!" ten columns in
// (1440 twips at 144 twips a column), then an empty line.
QStringList headerLines();

// A run's page as it is printed: title and "Good Luck !!!" 72 pt in, an empty line, then each
// game's lines and an empty line.
QList<PrintedLine> runPage(const std::vector<SampleGame> &games);

} // namespace pelmora
