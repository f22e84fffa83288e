#include "CupsConnection.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

namespace {

// How long libcups waits in silence before it asks whether to go on: it always may.
constexpr double silenceSeconds = 1;

// How long the question whether a server's computer refuses a connection may take for one of
// its addresses: a refusal comes within a round trip.
constexpr int refusalMs = 1000;

bool refusedAt(const http_addr_t &address)
{
    const int socket = ::socket(httpAddrFamily(const_cast<http_addr_t *>(&address)),
        SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    int error = 0;
    if (::connect(socket, &address.addr, socklen_t(httpAddrLength(&address))) != 0) {
        error = errno;
        pollfd connecting { socket, POLLOUT, 0 };
        if (error == EINPROGRESS && ::poll(&connecting, 1, refusalMs) == 1) {
            socklen_t length = sizeof error;
            ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
        }
    }
    ::close(socket);
    return error == ECONNREFUSED;
}

} // namespace

CupsConnection::CupsConnection(std::chrono::milliseconds deadline)
    : m_length(deadline)
    , m_started(std::chrono::steady_clock::now())
{
}

CupsConnection::~CupsConnection()
{
    close();
}

bool CupsConnection::open()
{
    return openTo(cupsServer(), ippPort(), cupsEncryption());
}

bool CupsConnection::openTo(const char *host, int port, http_encryption_t encryption)
{
    if (m_http)
        return true;
    m_http = httpConnect2(host, port, nullptr, AF_UNSPEC, encryption, 1, connectMs(), nullptr);
    if (m_http)
        httpSetTimeout(m_http, silenceSeconds, &CupsConnection::goOnWaiting, this);
    return m_http != nullptr;
}

bool CupsConnection::reachableUnencrypted()
{
    http_t *plain = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
        1, connectMs(), nullptr);
    if (plain)
        httpClose(plain);
    return plain != nullptr;
}

bool CupsConnection::refused() const
{
    const std::string port = std::to_string(ippPort());
    http_addrlist_t *addresses = httpAddrGetList(cupsServer(), AF_UNSPEC, port.c_str());
    bool refused = addresses != nullptr;
    for (const http_addrlist_t *each = addresses; each && refused; each = each->next)
        refused = refusedAt(each->addr);
    httpAddrFreeList(addresses);
    return refused;
}

// Until the Print's deadline libcups always goes on: the deadline ends the process.
int CupsConnection::goOnWaiting(http_t *, void *self)
{
    const auto *connection = static_cast<const CupsConnection *>(self);
    return !connection->m_goOn || connection->m_goOn() ? 1 : 0;
}

void CupsConnection::outliveTheDeadline(std::chrono::milliseconds bound, std::function<bool()> goOn)
{
    m_connectBound = bound;
    m_goOn = std::move(goOn);
}

// A connection may take what is left of the Print's time.
int CupsConnection::connectMs() const
{
    if (m_connectBound)
        return int(m_connectBound->count());
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_started);
    return int(std::max<std::chrono::milliseconds::rep>(1, (m_length - spent).count()));
}

void CupsConnection::close()
{
    if (http_t *http = std::exchange(m_http, nullptr))
        httpClose(http);
}

} // namespace pelmora
