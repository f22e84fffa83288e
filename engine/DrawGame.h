#pragma once

#include "GameKind.h"
#include "RandomSource.h"

#include <cstdint>
#include <vector>

namespace pelmora {

// The numbers of one game in drawing order; never sorted.
using DrawnGame = std::vector<std::int16_t>;

// Draws one game: one re-seed first, then one value of the source per attempt.
DrawnGame drawGame(GameKind kind, RandomSource &source);

} // namespace pelmora
