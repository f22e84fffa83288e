#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace pelmora {

// Turns the event loop until `done` or the bound has passed; false when the bound passed.
inline bool processEventsUntil(const std::function<bool()> &done, qint64 boundMs)
{
    const QDeadlineTimer bound(boundMs);
    while (!done()) {
        if (bound.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace pelmora
