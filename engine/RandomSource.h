#pragma once

namespace pelmora {

// The program's single source of randomness; only the drawing uses it.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // The next value r with 0 <= r < 1.
    virtual float nextSingle() = 0;
    // Re-seeds the source from the system clock.
    virtual void reseedFromClock() = 0;
};

} // namespace pelmora
