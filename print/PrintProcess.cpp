#include "PrintProcess.h"

#include "PrintLog.h"
#include "Secret.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QSizeF>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pelmora {

namespace {

constexpr const char *programName = "pelmora-print";

// How soon the window looks again whether a process that closed its connection has exited.
constexpr int endedLookMs = 10;

// A released or killed process is waited for now and then, so that it leaves no zombie behind.
void reapLater(pid_t pid)
{
    QTimer::singleShot(1000, QCoreApplication::instance(), [pid] {
        if (::waitpid(pid, nullptr, WNOHANG) == 0)
            reapLater(pid);
    });
}

// Writes what the connection takes now, from the front; false when it has failed (a full one has
// not). What was written is wiped: a line may carry a password.
bool writeSome(int socket, QByteArray &bytes)
{
    qsizetype written = 0;
    bool failed = false;
    while (written < bytes.size()) {
        const ssize_t step = ::send(
            socket, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (step <= 0) {
            failed = true;
            break;
        }
        written += step;
    }
    if (written == bytes.size() || failed) {
        wipe(bytes);
    } else if (written > 0) {
        QByteArray rest(bytes.constData() + written, bytes.size() - written);
        wipe(bytes);
        bytes = std::move(rest);
    }
    return !failed;
}

// The end of what a released process was sent, written as the connection takes it, and the
// connection then closed: the process reads it all before it sees the window gone.
void writeTheRestThenClose(int socket, QByteArray rest)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application) {
        wipe(rest);
        ::close(socket);
        return;
    }
    auto *const writable = new QSocketNotifier(socket, QSocketNotifier::Write, application);
    QObject::connect(writable, &QSocketNotifier::activated, writable,
        [writable, socket, rest = std::move(rest)]() mutable {
            if (!writeSome(socket, rest) || rest.isEmpty()) {
                wipe(rest);
                writable->setEnabled(false);
                ::close(socket);
                writable->deleteLater();
            }
        });
}

QByteArray environmentOfNow()
{
    QByteArray all;
    for (char **each = environ; *each; ++each)
        all.append(*each).append('\0');
    return all;
}

QString howItEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
}

} // namespace

template<typename Reader>
ProcessLink<Reader>::ProcessLink(
    const char *mode, MessageArrived messageArrived, Ended ended, Refused refused)
    : m_mode(mode)
    , m_messageArrived(std::move(messageArrived))
    , m_ended(std::move(ended))
    , m_refused(std::move(refused))
{
}

template<typename Reader>
ProcessLink<Reader>::~ProcessLink()
{
    *m_alive = false;
    end();
}

template<typename Reader>
QString ProcessLink<Reader>::programPath()
{
    const QByteArray chosen = qgetenv("PELMORA_PRINT_PROGRAM");
    if (!chosen.isEmpty())
        return QFile::decodeName(chosen);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QLatin1String(programName));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(
        here.filePath(QStringLiteral("../libexec/pelmora/%1").arg(QLatin1String(programName))));
}

template<typename Reader>
void ProcessLink<Reader>::listenWith(MessageArrived messageArrived, Ended ended, Refused refused)
{
    m_messageArrived = std::move(messageArrived);
    m_ended = std::move(ended);
    m_refused = std::move(refused);
}

template<typename Reader>
bool ProcessLink<Reader>::start(QString &whyNot)
{
    m_program = QFile::encodeName(programPath());
    if (::access(m_program.constData(), X_OK) != 0) {
        whyNot = QStringLiteral("%1: %2").arg(
            QFile::decodeName(m_program), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        whyNot = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_socket = ends[0];
    const int processEnd = ends[1];
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readMessages(); });
    m_writable = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, [this] { writeWhatIsLeft(); });
    send(protocol::Hello {});
    m_environment = environmentOfNow();
    // What the window sends meanwhile waits in the connection.
    if (!QCoreApplication::instance()) {
        m_spawned = spawn(m_program, m_mode, m_environment, processEnd);
        adoptTheSpawn();
        return m_pid > 0;
    }
    spawnBesideTheWindow(processEnd);
    return true;
}

// The kernel copies nothing of the window to start the process, but the thread that asks waits
// until the program is loaded, and then for a processor beside the new process: that thread is not
// the window's. A process that could not be started ends as one that ended at once.
template<typename Reader>
void ProcessLink<Reader>::spawnBesideTheWindow(int processEnd)
{
    m_spawner = std::thread([this, processEnd] {
        m_spawned = spawn(m_program, m_mode, m_environment, processEnd);
        QMetaObject::invokeMethod(
            &m_spawnNews,
            [this] {
                takeTheSpawn();
                if (m_spawned.error != 0 && m_socket >= 0)
                    reap();
            },
            Qt::QueuedConnection);
    });
}

template<typename Reader>
typename ProcessLink<Reader>::Spawned ProcessLink<Reader>::spawn(
    const QByteArray &program, const char *mode, const QByteArray &environment, int processEnd)
{
    // The environment as the window had it when the process was asked for, not as it may be by
    // the time the thread reads it.
    std::vector<char *> variables;
    for (qsizetype at = 0; at < environment.size();
         at += qsizetype(std::strlen(environment.constData() + at)) + 1)
        variables.push_back(const_cast<char *>(environment.constData() + at));
    variables.push_back(nullptr);
    const char *const arguments[] = { programName, mode, nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, processEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, processEnd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a signal to the window's group (a terminal's Ctrl+C, a session
    // ending the program) does not end a hand-over under way. No signal is blocked in it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    Spawned spawned;
    spawned.error = ::posix_spawn(&spawned.pid, program.constData(), &actions, &attributes,
        const_cast<char *const *>(arguments), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(processEnd);
    if (spawned.error != 0)
        spawned.pid = -1;
    return spawned;
}

template<typename Reader>
void ProcessLink<Reader>::takeTheSpawn()
{
    if (!m_spawner.joinable())
        return;
    m_spawner.join();
    adoptTheSpawn();
}

template<typename Reader>
void ProcessLink<Reader>::adoptTheSpawn()
{
    m_pid = m_spawned.pid;
    if (m_spawned.error != 0)
        qCWarning(lcPrint) << "The print process" << m_program
                           << "could not be started:" << std::strerror(m_spawned.error);
    else
        qCDebug(lcPrint) << "print process" << m_pid << "started:" << m_program;
}

PrintProcess::PrintProcess(MessageArrived messageArrived, Ended ended, Refused refused)
    : ProcessLink("--window", std::move(messageArrived), std::move(ended), std::move(refused))
{
}

bool PrintProcess::begin(std::chrono::milliseconds deadline)
{
    return !hasGone() && send(protocol::Begin { int(deadline.count()) });
}

template<typename Reader>
bool ProcessLink<Reader>::hasGone() const
{
    if (m_socket < 0)
        return true;
    pollfd connection { m_socket, POLLRDHUP, 0 };
    return ::poll(&connection, 1, 0) > 0
        && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

bool PrintProcess::hasTheEnvironmentOfNow() const
{
    return environment() == environmentOfNow();
}

template<typename Reader>
bool ProcessLink<Reader>::send(const Said &message)
{
    QByteArray line = protocol::lineOf(message);
    const bool sent = write(line);
    wipe(line);
    return sent;
}

bool PrintProcess::handOver(
    const QByteArray &document, const std::optional<protocol::EarlierJob> &earlier)
{
    if (earlier && !send(*earlier))
        return false;
    messages().documentSent(earlier ? std::optional<UnconfirmedJob>(*earlier) : std::nullopt);
    return write(document);
}

bool PrintProcess::offerDraft(
    const QByteArray &draft, const std::optional<protocol::EarlierJob> &earlier, bool forPaper)
{
    if (forPaper)
        messages().draftOffered(earlier ? std::optional<UnconfirmedJob>(*earlier) : std::nullopt);
    return (!earlier || send(*earlier)) && write(draft);
}

// Lines go whole and in order: what waits for the connection goes first, and what it does not
// take now waits for it to take more.
template<typename Reader>
bool ProcessLink<Reader>::write(const QByteArray &lines)
{
    if (m_socket < 0)
        return false;
    if (m_unsent.isEmpty()) {
        m_unsent = lines;
    } else {
        QByteArray longer;
        longer.reserve(m_unsent.size() + lines.size());
        longer.append(m_unsent).append(lines);
        wipe(m_unsent);
        m_unsent = std::move(longer);
    }
    m_unsent.detach(); // its own copy, which alone is wiped as it goes
    if (!writeSome(m_socket, m_unsent))
        return false;
    if (!m_unsent.isEmpty())
        qCDebug(lcPrint) << m_unsent.size() << "bytes wait for the print process to read";
    m_writable->setEnabled(!m_unsent.isEmpty());
    return true;
}

template<typename Reader>
void ProcessLink<Reader>::writeWhatIsLeft()
{
    const bool written = writeSome(m_socket, m_unsent);
    m_writable->setEnabled(written && !m_unsent.isEmpty());
}

// The process is killed before its connection closes: one that finds the connection closed takes
// it for a window that has gone, and goes on alone with what it holds (a draft, a document),
// which a Print the window ended itself must never print. A killed process runs nothing more,
// however soon the connection closes after.
template<typename Reader>
void ProcessLink<Reader>::end()
{
    takeTheSpawn();
    if (m_pid > 0) {
        const pid_t pid = std::exchange(m_pid, -1);
        ::kill(pid, SIGKILL);
        // The kernel takes a killed process apart in a few milliseconds that the window need not
        // wait: it is reaped later, unless there is no event loop to do it.
        if (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (QCoreApplication::instance())
                reapLater(pid);
            else
                ::waitpid(pid, nullptr, 0);
        }
    }
    m_notifier.reset();
    m_writable.reset();
    wipe(m_unsent);
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
}

template<typename Reader>
void ProcessLink<Reader>::release()
{
    takeTheSpawn(); // what the window sent waits for the process in the connection
    m_notifier.reset();
    m_writable.reset();
    if (m_socket >= 0 && !m_unsent.isEmpty())
        writeTheRestThenClose(std::exchange(m_socket, -1), std::exchange(m_unsent, {}));
    else if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (m_pid > 0) {
        qCDebug(lcPrint) << "print process" << m_pid << "goes on without the window";
        if (QCoreApplication::instance())
            reapLater(m_pid);
        m_pid = -1;
    }
}

template<typename Reader>
void ProcessLink<Reader>::readMessages()
{
    takeTheSpawn(); // a process that wrote has started
    const std::weak_ptr<bool> alive = m_alive;
    for (;;) {
        const std::span<char> room = m_lines.room();
        const ssize_t got = ::read(m_socket, room.data(), room.size());
        if (got > 0) {
            m_lines.took(got);
            if (!takeLines() || alive.expired() || m_socket < 0)
                return;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            reap();
        return;
    }
}

template<typename Reader>
bool ProcessLink<Reader>::takeLines()
{
    const std::weak_ptr<bool> alive = m_alive;
    QByteArray line;
    for (;;) {
        switch (m_lines.next(line)) {
        case protocol::LineReader::Next::NoneYet:
            return true;
        case protocol::LineReader::Next::TooLong:
            refuse({ { .kind = PrintFault::Kind::PrintProcessNotUnderstood },
                QStringLiteral("a line longer than %1 bytes").arg(protocol::longestLine) });
            return false;
        case protocol::LineReader::Next::Line:
            break;
        }
        std::variant<Heard, protocol::Refusal> read = m_messages.read(line);
        if (auto *refused = std::get_if<protocol::Refusal>(&read)) {
            refuse(*refused);
            return false;
        }
        m_messageArrived(std::get<Heard>(read));
        if (alive.expired() || m_socket < 0)
            return false;
    }
}

// A process that writes what the window cannot take is ended, with nothing more taken from it.
template<typename Reader>
void ProcessLink<Reader>::refuse(const protocol::Refusal &refusal)
{
    qCWarning(lcPrint) << "The print process wrote what the window refuses:" << refusal.why;
    end();
    if (m_refused)
        m_refused(refusal);
}

template<typename Reader>
void ProcessLink<Reader>::reap()
{
    m_notifier.reset();
    m_writable.reset();
    wipe(m_unsent);
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    reapOnceEnded();
}

// A process closes its end of the connection as it exits, a moment before it can be waited for:
// the window does not wait that moment, but looks again shortly through its event loop. The end
// is told once, with the wait status.
template<typename Reader>
void ProcessLink<Reader>::reapOnceEnded()
{
    takeTheSpawn();
    int status = 0;
    pid_t reaped = m_pid > 0 ? ::waitpid(m_pid, &status, WNOHANG) : -1;
    if (reaped == 0 && QCoreApplication::instance()) {
        QTimer::singleShot(endedLookMs, QCoreApplication::instance(),
            [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (!alive.expired())
                    reapOnceEnded();
            });
        return;
    }
    const pid_t pid = std::exchange(m_pid, -1);
    if (reaped == 0)
        reaped = ::waitpid(pid, &status, 0); // no event loop to look again through
    if (pid > 0 && reaped == pid) {
        qCDebug(lcPrint) << "print process" << pid << "ended with" << howItEnded(status);
        m_ended(status);
    } else {
        m_ended(std::nullopt);
    }
}

template class ProcessLink<protocol::ProcessMessages>;
template class ProcessLink<protocol::FollowerMessages>;

} // namespace pelmora
