#pragma once

#include "DrawGame.h"
#include "GameKind.h"
#include "PrintItem.h"

#include <cstdint>
#include <string>

namespace pelmora {

// One blank, then the decimal digits: 7 becomes " 7".
std::string numberText(int value);

// The line shown on the result board for a drawn game.
std::string resultCaption(GameKind kind, const DrawnGame &numbers);

// The items of a drawn game's printed entry; gameNumber is its place in the run, from 1.
PrintedEntry printedEntry(GameKind kind, std::int16_t gameNumber, const DrawnGame &numbers);

} // namespace pelmora
