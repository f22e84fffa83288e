/*
 * Keeps a deadline on a thread of its own that sleeps until the end time or a change of state, and
 * ends the process unless stopped first.
 */
#include "Backstop.h"

#include <unistd.h>

namespace pelmora {

Backstop::Backstop(std::chrono::milliseconds deadline, std::function<void()> expired)
    : m_expired(std::move(expired))
    , m_left(deadline + grace)
    , m_end(Clock::now() + m_left)
    , m_thread([this] { watch(); })
{
}

Backstop::~Backstop()
{
    stop();
    m_thread.join();
}

void Backstop::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

void Backstop::pause()
{
    const std::lock_guard lock(m_mutex);
    // Keeps the time left, not the end: with a 30 s deadline and 500 ms grace, a pause after 10 s
    // keeps 20.5 s, which resume() counts from its own moment.
    m_left = m_end - Clock::now();
    m_paused = true;
    m_changed.notify_all();
}

void Backstop::resume()
{
    const std::lock_guard lock(m_mutex);
    m_end = Clock::now() + m_left;
    m_paused = false;
    m_changed.notify_all();
}

void Backstop::watch()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return;
        if (m_paused) {
            m_changed.wait(lock);
            continue;
        }
        if (Clock::now() < m_end) {
            m_changed.wait_until(lock, m_end);
            continue;
        }
        lock.unlock();
        m_expired();
        ::_exit(3);
    }
}

} // namespace pelmora
