#pragma once

namespace pelmora {

// The five draw games, in the order in which a run looks for the chosen one.
enum class GameKind { Lotto, Take5, Win4, Numbers, Pick10 };

} // namespace pelmora
