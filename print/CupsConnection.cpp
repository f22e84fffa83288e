/*
 * Keeps a connection to a print server within a time limit. The owning thread opens, uses and
 * closes it and wraps calls that may block in run(), which marks a call as in progress. A second
 * thread sleeps until the deadline or an abort, then sets the ended flag and cuts the socket while
 * a call is marked. The mutex guards the state both threads touch; a new deadline, an abort, a
 * stop or the start of a call wakes the sleeper.
 */
#include "CupsConnection.h"

#include "CupsLibrary.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace pelmora {

namespace {

using namespace std::chrono_literals;

// How long libcups waits in silence before it asks whether to go on.
constexpr double silenceSeconds = 0.2;
// After the deadline, how often the watchdog shuts down a socket libcups opened again.
constexpr auto reshutInterval = 20ms;

} // namespace

CupsConnection::CupsConnection(const CupsLibrary &cups, QDeadlineTimer deadline)
    : m_cups(cups)
    , m_length(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()))
{
    if (!deadline.isForever())
        m_deadline = Clock::now() + deadline.remainingTimeAsDuration();
    // Started last: the thread reads the deadline as soon as it runs, and the deadline was set
    // above without the mutex.
    m_watchdog = std::thread([this] { watch(); });
}

CupsConnection::~CupsConnection()
{
    close();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The thread has to be gone before the members it uses are destroyed.
    m_watchdog.join();
}

bool CupsConnection::open()
{
    return openTo(m_cups.cupsServer(), m_cups.ippPort(), m_cups.cupsEncryption());
}

bool CupsConnection::openTo(const char *host, int port, http_encryption_t encryption)
{
    // An open connection is kept, whatever host is asked for now.
    if (m_http)
        return true;
    if (hasEnded()) {
        errno = ETIMEDOUT;
        return false;
    }
    const int remaining = remainingMs();
    http_t *http = run([&] {
        return m_cups.httpConnect2(
            host, port, nullptr, AF_UNSPEC, encryption, 1, remaining, &m_cancelConnect);
    });
    if (!http)
        return false;
    m_cups.httpSetTimeout(http, silenceSeconds, &CupsConnection::keepWaiting, this);
    const std::lock_guard lock(m_mutex);
    m_http = http;
    rememberServerAddress();
    return true;
}

bool CupsConnection::reachableUnencrypted()
{
    if (hasEnded())
        return false;
    http_t *plain = run([&] {
        return m_cups.httpConnect2(m_cups.cupsServer(), m_cups.ippPort(), nullptr, AF_UNSPEC,
            HTTP_ENCRYPTION_NEVER, 1, remainingMs(), &m_cancelConnect);
    });
    if (plain)
        m_cups.httpClose(plain);
    return plain != nullptr;
}

int CupsConnection::remainingMs()
{
    const std::lock_guard lock(m_mutex);
    if (!m_deadline)
        return 30000;
    // With 0.4 ms left the cast gives 0, and a passed deadline gives a negative count; both become
    // 1, so the timeout stays positive.
    return int(std::max<qint64>(1,
        std::chrono::duration_cast<std::chrono::milliseconds>(*m_deadline - Clock::now()).count()));
}

void CupsConnection::close()
{
    http_t *http = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // Taken away under the mutex, so the watchdog cannot pick up a handle that is being
        // closed; the closing itself runs unlocked.
        http = std::exchange(m_http, nullptr);
    }
    if (http)
        m_cups.httpClose(http);
}

void CupsConnection::abort()
{
    {
        const std::lock_guard lock(m_mutex);
        // The watchdog does the ending: hasEnded() turns true once it has woken, not at this line.
        m_aborted = true;
    }
    m_changed.notify_all();
}

void CupsConnection::pauseDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        // A deadline already passed leaves zero, so resuming ends the Print at once. A second
        // pause finds no deadline and keeps the time saved first.
        if (m_deadline)
            m_pausedRemaining = std::max(Clock::duration::zero(), *m_deadline - Clock::now());
        m_deadline.reset();
    }
    m_changed.notify_all();
}

// A connection without a deadline (the window's timer holds the Print's) gets none on resuming.
void CupsConnection::resumeDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        if (const std::optional<Clock::duration> left = std::exchange(m_pausedRemaining, {}))
            m_deadline = Clock::now() + *left;
    }
    m_changed.notify_all();
}

CupsConnection::CallInProgress::CallInProgress(CupsConnection &connection)
    : m_connection(connection)
{
    {
        const std::lock_guard lock(m_connection.m_mutex);
        m_connection.m_inCall = true;
    }
    m_connection.m_changed.notify_all();
}

CupsConnection::CallInProgress::~CallInProgress()
{
    // No notification is needed: a watchdog busy cutting the socket looks again after 20 ms
    // anyway.
    const std::lock_guard lock(m_connection.m_mutex);
    m_connection.m_inCall = false;
}

int CupsConnection::keepWaiting(http_t *, void *self)
{
    return static_cast<const CupsConnection *>(self)->hasEnded() ? 0 : 1;
}

// Waiting releases the mutex, and the state is tested anew after every wake, so a spurious one
// does no harm. Once the time has ended, the thread sleeps until a call starts, then cuts the
// socket every 20 ms for as long as that call lasts.
void CupsConnection::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_ended) {
            if (m_aborted || (m_deadline && Clock::now() >= *m_deadline)) {
                end();
                continue;
            }
            if (m_deadline)
                m_changed.wait_until(lock, *m_deadline);
            else
                m_changed.wait(lock);
            continue;
        }
        if (!m_inCall) {
            m_changed.wait(lock);
            continue;
        }
        shutDownSocket();
        m_changed.wait_for(lock, reshutInterval);
    }
}

// Called with the mutex held; nothing sets the flag back. The store is atomic because libcups may
// be reading the plain int on the other thread.
void CupsConnection::end()
{
    m_ended = true;
    std::atomic_ref<int>(m_cancelConnect).store(1);
}

// Called with the mutex held. libcups may have closed the socket it had and opened another
// (to reconnect) while the watchdog looks: only a socket connected to the print server is shut.
void CupsConnection::shutDownSocket()
{
    if (!m_http || m_serverAddressLength == 0)
        return;
    const int socket = m_cups.httpGetFd(m_http);
    if (socket < 0)
        return;
    sockaddr_storage peer {};
    socklen_t length = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0
        || length != m_serverAddressLength || std::memcmp(&peer, &m_serverAddress, length) != 0)
        return;
    ::shutdown(socket, SHUT_RDWR);
}

// Called with the mutex held, on the connection's own thread.
void CupsConnection::rememberServerAddress()
{
    // getpeername takes the buffer's size in and gives the address's length back. A length of 0
    // stands for an unknown address, and shutDownSocket then leaves the socket alone.
    m_serverAddressLength = sizeof m_serverAddress;
    if (getpeername(m_cups.httpGetFd(m_http), reinterpret_cast<sockaddr *>(&m_serverAddress),
            &m_serverAddressLength)
        != 0)
        m_serverAddressLength = 0;
}

} // namespace pelmora
