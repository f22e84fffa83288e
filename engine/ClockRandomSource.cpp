#include "ClockRandomSource.h"

#include <chrono>

namespace pelmora {

namespace {

// 2^-24: the spacing of floats in [0.5, 1), so 24 random bits fill every float exactly.
constexpr float unitOf24Bits = 1.0F / 16777216.0F;

std::uint32_t lowWord(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value);
}
std::uint32_t highWord(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value >> 32U);
}

std::mt19937_64 generatorFromEntropy(std::uint64_t clockReading)
{
    std::random_device device;
    std::seed_seq seeds { device(), device(), device(), device(), lowWord(clockReading),
        highWord(clockReading) };
    return std::mt19937_64(seeds);
}

} // namespace

ClockRandomSource::ClockRandomSource()
    : ClockRandomSource(&ClockRandomSource::systemClockNanoseconds)
{
}

ClockRandomSource::ClockRandomSource(Clock clock)
    : m_clock(std::move(clock))
    , m_generator(generatorFromEntropy(m_clock()))
{
}

float ClockRandomSource::nextSingle()
{
    const auto top24Bits = static_cast<std::uint32_t>(m_generator() >> 40U);
    return static_cast<float>(top24Bits) * unitOf24Bits;
}

void ClockRandomSource::reseedFromClock()
{
    // The new state depends on the old one, the clock and the counter: equal clock readings in
    // quick succession never bring back a stream that was already used.
    const std::uint64_t carried = m_generator();
    const std::uint64_t now = m_clock();
    ++m_reseeds;
    std::seed_seq seeds { lowWord(carried), highWord(carried), lowWord(now), highWord(now),
        lowWord(m_reseeds), highWord(m_reseeds) };
    m_generator.seed(seeds);
}

std::uint64_t ClockRandomSource::systemClockNanoseconds()
{
    const auto sinceEpoch = std::chrono::high_resolution_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

} // namespace pelmora
