#include "PrintProcess.h"

#include "PrintLog.h"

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

#include <fcntl.h>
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

QString howItEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
}

} // namespace

PrintProcess::PrintProcess(MessageArrived messageArrived, Ended ended)
    : m_messageArrived(std::move(messageArrived))
    , m_ended(std::move(ended))
{
}

PrintProcess::~PrintProcess()
{
    *m_alive = false;
    end();
}

QString PrintProcess::programPath()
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

bool PrintProcess::start(std::chrono::milliseconds deadline, QString &whyNot)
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
    m_processEnd = ends[1];
    m_deadlineMs = QByteArray::number(qint64(deadline.count()));
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readMessages(); });
    // What the window sends meanwhile waits in the connection. Started once the window has
    // repainted what Print changed, the process loads its libraries beside the window instead of
    // in the way of that repaint.
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application)
        return spawn();
    QMetaObject::invokeMethod(
        application,
        [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired() && m_processEnd >= 0 && !spawn())
                reap();
        },
        Qt::QueuedConnection);
    return true;
}

bool PrintProcess::spawn()
{
    const char *const arguments[]
        = { programName, "--window", "--deadline-ms", m_deadlineMs.constData(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, m_processEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_processEnd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a signal to the window's group (a terminal's Ctrl+C, a session
    // ending the program) does not end a hand-over under way. No signal is blocked in it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    const int failed = ::posix_spawn(&m_pid, m_program.constData(), &actions, &attributes,
        const_cast<char *const *>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(std::exchange(m_processEnd, -1));
    if (failed != 0) {
        m_pid = -1;
        qCWarning(lcPrint) << "The print process" << m_program
                           << "could not be started:" << std::strerror(failed);
        return false;
    }
    qCDebug(lcPrint) << "print process" << m_pid << "started:" << m_program;
    return true;
}

// The document of a Print is a few kilobytes, far less than the connection holds: a write never
// waits for the process to read.
bool PrintProcess::send(const QByteArray &lines)
{
    qsizetype written = 0;
    while (m_socket >= 0 && written < lines.size()) {
        const ssize_t step = ::send(
            m_socket, lines.constData() + written, size_t(lines.size() - written), MSG_NOSIGNAL);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0 && errno == EAGAIN) {
            qCWarning(lcPrint) << "The print process does not read what the window sends";
            return false;
        }
        if (step <= 0)
            return false;
        written += step;
    }
    return m_socket >= 0;
}

// The process is killed before its connection closes: one that finds the connection closed takes
// it for a window that has gone, and goes on alone with what it holds (a draft, a document),
// which a Print the window ended itself must never print. A killed process runs nothing more,
// however soon the connection closes after.
void PrintProcess::end()
{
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
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (m_processEnd >= 0)
        ::close(std::exchange(m_processEnd, -1)); // never started
}

void PrintProcess::release()
{
    if (m_processEnd >= 0)
        spawn(); // what the window sent waits for it in the connection
    m_notifier.reset();
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (m_pid > 0) {
        qCDebug(lcPrint) << "print process" << m_pid << "goes on without the window";
        if (QCoreApplication::instance())
            reapLater(m_pid);
        m_pid = -1;
    }
}

void PrintProcess::readMessages()
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(m_socket, buffer, sizeof buffer);
        if (got > 0) {
            m_read.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        const bool ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        const std::weak_ptr<bool> alive = m_alive;
        for (qsizetype end = m_read.indexOf('\n'); end >= 0; end = m_read.indexOf('\n')) {
            const QByteArray line = m_read.left(end);
            m_read.remove(0, end + 1);
            if (const std::optional<protocol::Message> message = protocol::parse(line))
                m_messageArrived(*message);
            if (alive.expired() || m_socket < 0)
                return;
        }
        if (ended)
            reap();
        return;
    }
}

void PrintProcess::reap()
{
    m_notifier.reset();
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    reapOnceEnded();
}

// A process closes its end of the connection as it exits, a moment before it can be waited for:
// the window does not wait that moment, but looks again shortly through its event loop. The end
// is told once, with the wait status.
void PrintProcess::reapOnceEnded()
{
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

QPageLayout printersPage(const protocol::Message &printer)
{
    const QSizeF size(printer.number(2), printer.number(3));
    const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait,
        QMarginsF(printer.number(4), printer.number(5), printer.number(6), printer.number(7)),
        QPageLayout::Point);
}

} // namespace pelmora
