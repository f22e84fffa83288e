#include "PrintWorker.h"

#include "PrintLog.h"

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace pelmora {

// What the worker's thread and the thread that made it share; it lives as long as either side
// holds it, so that a thread left behind never touches freed memory.
struct PrintWorker::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Step> steps;
    bool closed = false;
    // Lives on the thread that made the worker; replies are delivered through its event loop.
    QObject *receiver = nullptr;

    void post(Step call)
    {
        const std::lock_guard guard(lock);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }

    void runSteps()
    {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return closed || !steps.empty(); });
            if (steps.empty())
                return;
            Step step = std::move(steps.front());
            steps.pop_front();
            guard.unlock();
            step();
            step = nullptr; // what it holds goes on this thread
            guard.lock();
        }
    }
};

PrintWorker::PrintWorker()
    : m_receiver(std::make_unique<QObject>())
    , m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = m_receiver.get();
    m_thread.reset(QThread::create([shared = m_shared] { shared->runSteps(); }));
    m_thread->setObjectName(QStringLiteral("pelmora print worker"));
    m_thread->start();
}

PrintWorker::~PrintWorker()
{
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->closed = true;
        m_shared->receiver = nullptr;
        m_shared->changed.notify_all();
    }
    m_receiver.reset(); // with it go the replies not yet delivered
    if (m_thread->wait(QDeadlineTimer(endBound))) {
        m_thread.reset();
        return;
    }
    // Stuck in a call that cannot be interrupted: the thread ends with the program. It holds
    // what it uses itself, and the thread object stays with it.
    qCWarning(lcPrint) << "The print worker did not end within" << endBound.count()
                       << "ms; the program ends without it.";
    (void)m_thread.release();
}

void PrintWorker::run(Step step)
{
    const std::lock_guard guard(m_shared->lock);
    m_shared->steps.push_back(std::move(step));
    m_shared->changed.notify_all();
}

PrintWorker::Reply PrintWorker::reply() const
{
    return [shared = m_shared](Step call) { shared->post(std::move(call)); };
}

} // namespace pelmora
