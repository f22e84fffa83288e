/*
 * Replays scripted floats in order and logs draws and re-seeds in one list, which can be compared
 * with the sequence callsOfOneGame builds; a re-seed leaves the position in the script unchanged.
 */
#include "ScriptedRandomSource.h"

#include <stdexcept>
#include <utility>

namespace pelmora::test {

ScriptedRandomSource::ScriptedRandomSource(std::vector<float> script)
    : m_script(std::move(script))
{
}

float ScriptedRandomSource::nextSingle()
{
    // Recorded before the check, so a draw that throws still shows among the calls, though not in
    // valuesTaken().
    m_calls.push_back(Call::Next);
    if (m_next == m_script.size())
        throw std::out_of_range("the scripted random values are used up");
    return m_script[m_next++];
}

void ScriptedRandomSource::reseedFromClock()
{
    m_calls.push_back(Call::Reseed);
    ++m_reseeds;
}

std::ostream &operator<<(std::ostream &out, ScriptedRandomSource::Call call)
{
    return out << (call == ScriptedRandomSource::Call::Reseed ? "reseedFromClock" : "nextSingle");
}

std::vector<ScriptedRandomSource::Call> callsOfOneGame(std::size_t values)
{
    std::vector<ScriptedRandomSource::Call> calls { ScriptedRandomSource::Call::Reseed };
    calls.insert(calls.end(), values, ScriptedRandomSource::Call::Next);
    return calls;
}

} // namespace pelmora::test
