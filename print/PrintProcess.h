#pragma once

#include "PrintProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <sys/types.h>

class QSocketNotifier;

namespace pelmora {

// The window's end of a print process it talks with (PrintProtocol.h), over the conversation
// `Reader` reads the process's side of: starts it in a process group of its own, writes to it and
// reads its messages through the window's event loop, and ends it. The window never waits on it:
// every call returns at once, and the process is started on a thread of its own, which alone waits
// while the kernel starts it.
template<typename Reader>
class ProcessLink {
public:
    using Heard = typename Reader::Heard;
    using Said = typename Reader::Said;
    using MessageArrived = std::function<void(const Heard &)>;
    // Called once when the process has ended, with its wait status (nullopt when it is not known).
    using Ended = std::function<void(std::optional<int> waitStatus)>;
    // Called once when the process wrote a line that was refused (too long, broken, out of its
    // place, of another version of the protocol): the process has been ended, and nothing more
    // is called.
    using Refused = std::function<void(const protocol::Refusal &refusal)>;

    // `mode` is the program's option that makes it speak this conversation.
    ProcessLink(const char *mode, MessageArrived messageArrived, Ended ended, Refused refused);
    // Ends the process unless it was released.
    ~ProcessLink();
    ProcessLink(const ProcessLink &) = delete;
    ProcessLink &operator=(const ProcessLink &) = delete;

    // Who hears of the process from now on: a Print that takes a process started ahead of it.
    void listenWith(MessageArrived messageArrived, Ended ended, Refused refused);

    // False, with the reason, when the program could not be started.
    bool start(QString &whyNot);
    // False when the process has gone. What the connection does not take at once is written, in
    // order, as soon as it does.
    bool send(const Said &message);
    // Ends the process now; `ended` is not called.
    void end();
    // Lets the process finish on its own after the window stops listening: it holds all it needs.
    void release();

    // The process's id while it runs, else -1.
    pid_t pid() const { return m_pid; }
    // Whether the process has closed its end of the connection (it has ended, or is ending),
    // though the window's event loop may not have heard of it yet.
    bool hasGone() const;
    // The reading of what the process says, which what the window says may move on.
    Reader &messages() { return m_messages; }

    // Where the print process is: beside the program in a build, in its libexec folder once
    // installed.
    static QString programPath();

protected:
    bool write(const QByteArray &lines);
    const QByteArray &environment() const { return m_environment; }

private:
    // What the starting thread found: the process's id, or why it could not be started.
    struct Spawned {
        pid_t pid = -1;
        int error = 0;
    };
    static Spawned spawn(
        const QByteArray &program, const char *mode, const QByteArray &environment, int processEnd);
    void spawnBesideTheWindow(int processEnd);
    // The starting thread's outcome, taken once on the window's thread, which waits for the
    // thread only when it has not ended yet (the process is ended or let go meanwhile).
    void takeTheSpawn();
    void adoptTheSpawn();
    void writeWhatIsLeft();
    void readMessages();
    // False when the window stopped listening meanwhile.
    bool takeLines();
    void refuse(const protocol::Refusal &refusal);
    void reap();
    void reapOnceEnded();

    const char *m_mode;
    MessageArrived m_messageArrived;
    Ended m_ended;
    Refused m_refused;
    pid_t m_pid = -1;
    int m_socket = -1;
    QByteArray m_program;
    QByteArray m_environment; // as the process was started with it
    // The thread that starts the process, and what it found, written before it ends.
    std::thread m_spawner;
    Spawned m_spawned;
    // Hears of the starting thread's end on the window's thread; gone with the process, and what
    // the thread told it with it.
    QObject m_spawnNews;
    std::unique_ptr<QSocketNotifier> m_notifier;
    protocol::LineReader m_lines;
    Reader m_messages;
    // What the connection has not yet taken, and the notifier that says when it will.
    QByteArray m_unsent;
    std::unique_ptr<QSocketNotifier> m_writable;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One Print's print process (pelmora-print --window). It may be started ahead of the Print that
// takes it: it greets the window and waits for the Print to begin.
class PrintProcess final : public ProcessLink<protocol::ProcessMessages> {
public:
    PrintProcess(MessageArrived messageArrived, Ended ended, Refused refused);

    // The Print begins, with its deadline; false when the process has gone.
    bool begin(std::chrono::milliseconds deadline);
    // The document (protocol::linesOf), after the earlier job to check first, if any: whole, or
    // the draft of one.
    bool handOver(const QByteArray &document, const std::optional<protocol::EarlierJob> &earlier);
    // A draft laid out `forPaper` (draft-for) may become the document handed over.
    bool offerDraft(
        const QByteArray &draft, const std::optional<protocol::EarlierJob> &earlier, bool forPaper);
    // Whether the process was started with the environment the window has now (the print
    // server, the destination and the user's settings it names): one started ahead of a change is
    // of no use to a Print.
    bool hasTheEnvironmentOfNow() const;
};

extern template class ProcessLink<protocol::ProcessMessages>;
extern template class ProcessLink<protocol::FollowerMessages>;

} // namespace pelmora
