#pragma once

#include "RandomSource.h"

#include <cstdint>
#include <functional>
#include <random>

namespace pelmora {

// The production random source: a 64-bit Mersenne Twister whose re-seed folds the clock
// reading and a re-seed counter into its current state. Two re-seeds that read the same clock
// value therefore still lead to different streams, and no re-seed replays an earlier one.
class ClockRandomSource final : public RandomSource {
public:
    // Nanoseconds from some fixed point; injectable so that tests can freeze time.
    using Clock = std::function<std::uint64_t()>;

    ClockRandomSource();
    explicit ClockRandomSource(Clock clock);
    // A copy would draw the same games as the original: the program has one source.
    ClockRandomSource(const ClockRandomSource &) = delete;
    ClockRandomSource &operator=(const ClockRandomSource &) = delete;

    float nextSingle() override;
    void reseedFromClock() override;

    // The system clock, in nanoseconds since its epoch.
    static std::uint64_t systemClockNanoseconds();

private:
    Clock m_clock;
    std::mt19937_64 m_generator;
    std::uint64_t m_reseeds = 0;
};

} // namespace pelmora
