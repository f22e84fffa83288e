#pragma once

#include "GameKind.h"

#include <QString>

namespace pelmora {

// A game's name as the window writes it, without the access mark: "Take 5".
QString gameName(GameKind kind);

// One line of the board as a screen reader says it, wherever it meets the line: its place in
// the run, its numbers in the order shown, and an end that sets it apart from the next, with
// Lotto's last number named for what it is:
// "Game 3: 34 - 10 - 20 - 25 - 29 - 30, supplementary 33."
QString gameAsHeard(qint16 index, const QString &caption);

// One line of the board as it goes to another program, on a line of its own that says which
// game it is: "Lotto, game 3: 34 - 10 - 20 - 25 - 29 - 30 S 33".
QString gameAsCopied(GameKind kind, qint16 index, const QString &caption);

} // namespace pelmora
