#pragma once

#include "PrintProtocol.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace pelmora {

// The window's end of one Print's print process (pelmora-print --window): starts it in a process
// group of its own, writes to it and reads its messages through the window's event loop, and ends
// it. The window never waits on it: every call returns at once.
class PrintProcess {
public:
    using MessageArrived = std::function<void(const protocol::Message &)>;
    // Called once when the process has ended, with its wait status (nullopt when it is not known).
    using Ended = std::function<void(std::optional<int> waitStatus)>;

    PrintProcess(MessageArrived messageArrived, Ended ended);
    // Ends the process unless it was released.
    ~PrintProcess();
    PrintProcess(const PrintProcess &) = delete;
    PrintProcess &operator=(const PrintProcess &) = delete;

    // False, with the reason, when the program could not be started.
    bool start(std::chrono::milliseconds deadline, QString &whyNot);
    // False when the process has gone.
    bool send(const QByteArray &lines);
    // Ends the process now; `ended` is not called.
    void end();
    // Lets the process finish on its own after the window stops listening: it holds all it needs.
    void release();

    // Where the print process is: beside the program in a build, in its libexec folder once
    // installed.
    static QString programPath();

private:
    bool spawn();
    void readMessages();
    void reap();
    void reapOnceEnded();

    MessageArrived m_messageArrived;
    Ended m_ended;
    pid_t m_pid = -1;
    int m_socket = -1;
    // Until the process is started: its end of the connection, and what it is started with.
    int m_processEnd = -1;
    QByteArray m_program;
    QByteArray m_deadlineMs;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_read;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The page a `printer` message describes: its size and margins in points.
QPageLayout printersPage(const protocol::Message &printer);

} // namespace pelmora
