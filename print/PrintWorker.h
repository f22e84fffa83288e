#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace pelmora {

// The thread the system printer talks to the print server on, so that the window never waits on
// the server: it runs the steps it is given one after another, in the order given, and carries
// their replies back to the thread that made it (the window's), through its event loop.
//
// A step may stay in a call that nothing can interrupt (a name look-up of the server): the worker
// then lets the program end without it. Its destructor waits a bounded time for the steps left,
// and leaves a thread that has not ended by then to end with the program.
class PrintWorker {
public:
    PrintWorker();
    ~PrintWorker();
    PrintWorker(const PrintWorker &) = delete;
    PrintWorker &operator=(const PrintWorker &) = delete;

    using Step = std::function<void()>;
    // Carries a call to the thread that made the worker; calls after the worker has gone are
    // dropped. Safe to call from any thread, and to keep past the worker's end.
    using Reply = std::function<void(Step)>;

    // Runs the step on the worker's thread after the steps given before it.
    void run(Step step);
    Reply reply() const;

    // How long the destructor waits for the steps left.
    static constexpr std::chrono::milliseconds endBound { 3000 };

private:
    struct Shared;
    std::unique_ptr<QObject> m_receiver; // on the thread that made the worker
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
};

} // namespace pelmora
