#include "DrawGame.h"

#include "GameRule.h"

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

// floor(width * r + lowest) in double precision: 1..k for a ranged game (k * r + 1),
// 0..9 for a digit game (10 * r). k * r is exact in double for every float r.
std::int16_t candidateFor(const GameRule &rule, float r)
{
    const double width = static_cast<double>(rule.highest) - rule.lowest + 1.0;
    const double value = std::floor(width * static_cast<double>(r) + rule.lowest);
    return static_cast<std::int16_t>(value);
}

// Compares with the numbers already placed, the newest first.
bool alreadyDrawn(const DrawnGame &placed, std::int16_t candidate)
{
    return std::find(placed.rbegin(), placed.rend(), candidate) != placed.rend();
}

std::int16_t drawPosition(const GameRule &rule, const DrawnGame &placed, RandomSource &source)
{
    for (;;) {
        const std::int16_t candidate = candidateFor(rule, source.nextSingle());
        if (!rule.distinct || !alreadyDrawn(placed, candidate))
            return candidate;
    }
}

} // namespace

DrawnGame drawGame(GameKind kind, RandomSource &source)
{
    const GameRule &rule = ruleFor(kind);
    source.reseedFromClock();
    DrawnGame numbers;
    numbers.reserve(static_cast<std::size_t>(rule.count));
    for (int position = 0; position < rule.count; ++position)
        numbers.push_back(drawPosition(rule, numbers, source));
    return numbers;
}

} // namespace pelmora
