#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace pelmora {

// A timer that ticks on the window's thread and keeps the longest time between two ticks: how
// long the window's event loop stood still at most, give or take the interval. Time the thread
// spent ready but waiting for a processor (the kernel's run-queue wait,
// /proc/thread-self/schedstat) is the machine's, not the window's: it is kept apart, so that a
// loaded test machine does not pass for a window that held its event loop.
class EventLoopTicker {
public:
    explicit EventLoopTicker(int intervalMs = 20)
    {
        m_clock.start();
        m_waitedNs = waitedForAProcessorNs();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(intervalMs);
    }
    // The longest gap between two ticks, less what the thread waited for a processor in it.
    qint64 longestPauseMs()
    {
        tick();
        return m_longest;
    }
    // The same gap as the clock saw it, the wait for a processor included.
    qint64 longestGapMs() const { return m_longestGap; }

private:
    static qint64 waitedForAProcessorNs()
    {
        std::ifstream schedstat("/proc/thread-self/schedstat");
        qint64 runningNs = 0;
        qint64 waitingNs = 0;
        return schedstat >> runningNs >> waitingNs ? waitingNs : 0;
    }
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        const qint64 waitedNs = waitedForAProcessorNs();
        const qint64 gap = now - m_last;
        m_longestGap = std::max(m_longestGap, gap);
        m_longest = std::max(m_longest, gap - (waitedNs - m_waitedNs) / 1000000);
        m_last = now;
        m_waitedNs = waitedNs;
    }
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestGap = 0;
    qint64 m_waitedNs = 0;
};

} // namespace pelmora
