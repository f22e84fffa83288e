#pragma once

#include "RandomSource.h"

#include <cstddef>
#include <ostream>
#include <vector>

namespace pelmora::test {

// A random source that replays a fixed list of values and records every call made to it.
class ScriptedRandomSource final : public RandomSource {
public:
    enum class Call { Reseed, Next };

    explicit ScriptedRandomSource(std::vector<float> script);

    // The next scripted value; throws std::out_of_range once the script is used up, so that a
    // drawing that asks for more values than it should fails instead of looping.
    float nextSingle() override;
    void reseedFromClock() override;

    int reseeds() const { return m_reseeds; }
    std::size_t valuesTaken() const { return m_next; }
    const std::vector<Call> &calls() const { return m_calls; }

private:
    std::vector<float> m_script;
    std::size_t m_next = 0;
    int m_reseeds = 0;
    std::vector<Call> m_calls;
};

std::ostream &operator<<(std::ostream &out, ScriptedRandomSource::Call call);

// The calls one game makes: a re-seed, then `values` values.
std::vector<ScriptedRandomSource::Call> callsOfOneGame(std::size_t values);

} // namespace pelmora::test
