#include "CupsConnection.h"

#include <algorithm>
#include <utility>

namespace pelmora {

namespace {

// How long libcups waits in silence before it asks whether to go on: it always may.
constexpr double silenceSeconds = 1;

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
