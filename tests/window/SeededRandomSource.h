#pragma once

#include "RandomSource.h"

#include <random>

namespace pelmora::test {

// A repeatable random source: the same seed gives the same games.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(unsigned seed = 20261222U)
        : m_generator(seed)
    {
    }

    float nextSingle() override
    {
        return static_cast<float>(m_generator() >> 8U) * (1.0F / 16777216.0F);
    }
    void reseedFromClock() override { ++reseeds; }

    int reseeds = 0;

private:
    std::mt19937 m_generator;
};

} // namespace pelmora::test
