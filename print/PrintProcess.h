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
// it. The window never waits on it: every call returns at once. A process may be started ahead of
// the Print that takes it: it greets the window and waits for the Print to begin.
class PrintProcess {
public:
    using MessageArrived = std::function<void(const protocol::FromProcess &)>;
    // Called once when the process has ended, with its wait status (nullopt when it is not known).
    using Ended = std::function<void(std::optional<int> waitStatus)>;
    // Called once when the process wrote a line that was refused (too long, broken, out of its
    // place, of another version of the protocol): the process has been ended, and nothing more
    // is called.
    using Refused = std::function<void(const protocol::Refusal &refusal)>;

    PrintProcess(MessageArrived messageArrived, Ended ended, Refused refused);
    // Ends the process unless it was released.
    ~PrintProcess();
    PrintProcess(const PrintProcess &) = delete;
    PrintProcess &operator=(const PrintProcess &) = delete;

    // Who hears of the process from now on: a Print that takes a process started ahead of it.
    void listenWith(MessageArrived messageArrived, Ended ended, Refused refused);

    // False, with the reason, when the program could not be started.
    bool start(QString &whyNot);
    // The Print begins, with its deadline; false when the process has gone.
    bool begin(std::chrono::milliseconds deadline);
    // False when the process has gone. What the connection does not take at once is written, in
    // order, as soon as it does.
    bool send(const protocol::FromWindow &message);
    // The document (protocol::linesOf), after the earlier job to check first, if any: whole, or
    // the draft of one.
    bool handOver(const QByteArray &document, const std::optional<protocol::EarlierJob> &earlier);
    // A draft laid out `forPaper` (draft-for) may become the document handed over.
    bool offerDraft(
        const QByteArray &draft, const std::optional<protocol::EarlierJob> &earlier, bool forPaper);
    // Ends the process now; `ended` is not called.
    void end();
    // Lets the process finish on its own after the window stops listening: it holds all it needs.
    void release();

    // The process's id while it runs, else -1.
    pid_t pid() const { return m_pid; }
    // Whether the process has closed its end of the connection (it has ended, or is ending),
    // though the window's event loop may not have heard of it yet.
    bool hasGone() const;
    // Whether the process was started with the environment the window has now (the print
    // server, the destination and the user's settings it names): one started ahead of a change is
    // of no use to a Print.
    bool hasTheEnvironmentOfNow() const;

    // Where the print process is: beside the program in a build, in its libexec folder once
    // installed.
    static QString programPath();

private:
    bool spawn();
    bool write(const QByteArray &lines);
    void writeWhatIsLeft();
    void readMessages();
    // False when the window stopped listening meanwhile.
    bool takeLines();
    void refuse(const protocol::Refusal &refusal);
    void reap();
    void reapOnceEnded();

    MessageArrived m_messageArrived;
    Ended m_ended;
    Refused m_refused;
    pid_t m_pid = -1;
    int m_socket = -1;
    // Until the process is started: its end of the connection, and what it is started with.
    int m_processEnd = -1;
    QByteArray m_program;
    QByteArray m_environment; // as the process was started with it
    std::unique_ptr<QSocketNotifier> m_notifier;
    protocol::LineReader m_lines;
    protocol::ProcessMessages m_messages;
    // What the connection has not yet taken, and the notifier that says when it will.
    QByteArray m_unsent;
    std::unique_ptr<QSocketNotifier> m_writable;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The page a `printer` message describes: its size and margins in points.
QPageLayout printersPage(const protocol::Printer &printer);

} // namespace pelmora
