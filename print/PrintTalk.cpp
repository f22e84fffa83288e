/*
 * Lets one thread cut short a print server connection that another is using, and carries password
 * questions between the two. One mutex guards the connection, the abort flag and the pending
 * question. The worker blocks in askForPassword() until answer() or abort() wakes it. An abort is
 * final: nothing here clears the flag.
 */
#include "PrintTalk.h"

#include "PrintLog.h"

#include <utility>

namespace pelmora {

PrintTalk::PrintTalk(PrintWorker::Reply reply, PasswordPrompt askOnTheWindowsThread)
    : m_reply(std::move(reply))
    , m_askOnTheWindowsThread(std::move(askOnTheWindowsThread))
{
}

PrintTalk::~PrintTalk() = default;

CupsPrintServer &PrintTalk::server(const CupsLibrary &cups)
{
    const std::lock_guard guard(m_lock);
    if (!m_server) {
        // The window's timer is the Print's deadline: it stops while the user answers a password
        // question, which a deadline fixed in advance could not, and ends the talk with abort().
        m_server = std::make_unique<CupsPrintServer>(cups, QDeadlineTimer(QDeadlineTimer::Forever),
            [this](const QString &server, const QString &user, int attempt) {
                return askForPassword(server, user, attempt);
            });
        // Kept apart from the connection, so that serverName() still answers after endServer().
        m_serverName = m_server->serverName();
        // An abort that came before the connection existed found nothing to end, so it is passed
        // on here.
        if (m_aborted)
            m_server->abort();
    }
    return *m_server;
}

void PrintTalk::endServer()
{
    std::unique_ptr<CupsPrintServer> ended;
    {
        const std::lock_guard guard(m_lock);
        // Only the move needs the lock; the connection is destroyed after its release, so abort()
        // need not wait for that.
        ended = std::move(m_server);
    }
}

void PrintTalk::abort()
{
    const std::lock_guard guard(m_lock);
    if (m_aborted)
        return;
    m_aborted = true;
    if (m_server)
        m_server->abort();
    m_answered.notify_all();
}

bool PrintTalk::isAborted() const
{
    const std::lock_guard guard(m_lock);
    return m_aborted;
}

QString PrintTalk::serverName() const
{
    const std::lock_guard guard(m_lock);
    return m_serverName;
}

std::optional<QString> PrintTalk::askForPassword(
    const QString &server, const QString &user, int attempt)
{
    std::unique_lock guard(m_lock);
    if (m_aborted)
        return std::nullopt;
    m_asking = true;
    m_password.reset();
    qCDebug(lcPrint) << "The print server" << server << "asks for the password of" << user
                     << "attempt" << attempt;
    // The call has to be queued, not run at once: m_lock is held here, and isAborted() and
    // answer() both take it.
    m_reply([self = shared_from_this(), server, user, attempt] {
        const bool ask = !self->isAborted() && self->m_askOnTheWindowsThread;
        self->answer(ask ? self->m_askOnTheWindowsThread(server, user, attempt) : std::nullopt);
    });
    // Waiting gives up the lock, so that answer() can store the password. An abort leaves m_asking
    // set, hence the reset below.
    m_answered.wait(guard, [this] { return !m_asking || m_aborted; });
    m_asking = false;
    return std::exchange(m_password, std::nullopt);
}

void PrintTalk::answer(std::optional<QString> password)
{
    const std::lock_guard guard(m_lock);
    if (!m_asking || m_aborted)
        return; // no one waits for it any more
    m_password = std::move(password);
    m_asking = false;
    m_answered.notify_all();
}

} // namespace pelmora
