/*
 * Keeps one time limit for its callers and enforces it from a watch thread started by the
 * constructor. End point, phase, pause and guarded socket share one mutex, and a change of phase
 * or pause wakes the watch to work out its next wait afresh. When time is up the watch shuts the
 * guarded socket down, and at the overrun point it ends the process unless stopped or paused
 * before.
 */
#include "Deadline.h"

#include "PrintDeadline.h"

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

// m_watch is declared last, so the thread starts only once the mutex, end point and callbacks it
// uses are set up.
Deadline::Deadline(
    std::chrono::milliseconds length, std::function<void()> beat, std::function<void()> overrun)
    : m_length(length)
    , m_beat(std::move(beat))
    , m_overrun(std::move(overrun))
    , m_end(Clock::now() + length)
    , m_watch([this] { watch(); })
{
}

Deadline::~Deadline()
{
    stop();
    m_watch.join();
}

Deadline::Clock::time_point Deadline::timeUp() const
{
    return m_phase == Phase::Settling ? m_end + settleTime : m_end;
}

std::chrono::milliseconds Deadline::left() const
{
    const std::lock_guard lock(m_mutex);
    if (m_phase == Phase::Stopped)
        return std::chrono::milliseconds::max();
    // Rounded up: with 0.4 ms to go this gives 1 ms, so zero means the time really is up.
    const Clock::duration left = m_paused ? m_leftWhilePaused : timeUp() - Clock::now();
    return std::max(
        std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
}

bool Deadline::passed() const
{
    const std::lock_guard lock(m_mutex);
    return m_phase != Phase::Stopped && !m_paused && Clock::now() >= m_end;
}

void Deadline::pause()
{
    const std::lock_guard lock(m_mutex);
    if (m_paused || m_phase == Phase::Stopped)
        return;
    m_leftWhilePaused = timeUp() - Clock::now();
    m_paused = true;
    m_changed.notify_all();
}

void Deadline::resume()
{
    const std::lock_guard lock(m_mutex);
    if (!m_paused)
        return;
    // m_end is the deadline without the settle, whose share is taken off again: paused with 1500
    // ms of the settle left, m_end becomes now - 500 ms and timeUp() now + 1500 ms.
    m_end = Clock::now() + m_leftWhilePaused - (timeUp() - m_end);
    m_paused = false;
    m_changed.notify_all();
}

void Deadline::settle()
{
    const std::lock_guard lock(m_mutex);
    if (m_phase == Phase::Running)
        m_phase = Phase::Settling;
    m_changed.notify_all();
}

void Deadline::stop()
{
    const std::lock_guard lock(m_mutex);
    m_phase = Phase::Stopped;
    m_changed.notify_all();
}

void Deadline::guard(int socket)
{
    const std::lock_guard lock(m_mutex);
    m_guarded = socket;
    // A connection made once the time is up waits for nothing.
    if (m_phase != Phase::Stopped && !m_paused && Clock::now() >= timeUp()) {
        // A cut left over from an earlier socket would make cutGuarded() return without touching
        // this one.
        m_cut = false;
        cutGuarded();
    }
}

void Deadline::unguard()
{
    const std::lock_guard lock(m_mutex);
    m_guarded = -1;
    m_cut = false;
}

bool Deadline::cut() const
{
    const std::lock_guard lock(m_mutex);
    return m_cut;
}

// Called with the lock held, which keeps the socket from being closed meanwhile.
void Deadline::cutGuarded()
{
    if (m_guarded < 0 || m_cut)
        return;
    ::shutdown(m_guarded, SHUT_RDWR);
    m_cut = true;
}

void Deadline::watch()
{
    std::unique_lock lock(m_mutex);
    Clock::time_point nextBeat = Clock::now() + busyBeat;
    for (;;) {
        if (m_phase == Phase::Stopped)
            return;
        if (m_paused) {
            m_changed.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (now >= overrunAt()) {
            // The lock held: the Print cannot end meanwhile and tell its end a second time.
            if (m_overrun)
                m_overrun();
            ::_exit(3);
        }
        if (now >= timeUp())
            cutGuarded();
        if (now >= nextBeat) {
            nextBeat = now + busyBeat;
            if (m_beat) {
                lock.unlock();
                m_beat();
                lock.lock();
            }
            // The lock may have been free during the beat, so phase, pause and end are read anew
            // before waiting.
            continue;
        }
        // With a length of 10 s the watch aims for 10 s to cut, then for 12.5 s to end the
        // process.
        const Clock::time_point next = now < timeUp() ? timeUp() : overrunAt();
        m_changed.wait_until(lock, std::min(next, nextBeat));
    }
}

} // namespace pelmora
