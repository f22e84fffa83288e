#include "CupsConnection.h"

#include <algorithm>
#include <utility>

namespace pelmora {

namespace {

// How long libcups waits in silence before it asks whether to go on: it always may.
constexpr double silenceSeconds = 1;

int keepWaiting(http_t *, void *)
{
    return 1;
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
        httpSetTimeout(m_http, silenceSeconds, &keepWaiting, nullptr);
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

// A connection may take what is left of the Print's time.
int CupsConnection::connectMs() const
{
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
