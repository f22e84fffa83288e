#include "CupsConnection.h"

#include "Deadline.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

namespace {

// How long libcups waits in silence, once the job is followed, before it asks whether to go on.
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

// A name look-up on a thread of its own, shared with the thread that waits for it, which takes
// the addresses found unless it gave up waiting first: the look-up then frees them.
struct NameLookUp {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
    http_addrlist_t *addresses = nullptr;
    QString said;
};

void lookUp(
    const std::shared_ptr<NameLookUp> &state, const QByteArray &host, const QByteArray &service)
{
    http_addrlist_t *found = httpAddrGetList(host.constData(), AF_UNSPEC, service.constData());
    const QString said = found ? QString() : QString::fromUtf8(cupsLastErrorString());
    const std::lock_guard lock(state->mutex);
    if (state->abandoned) {
        httpAddrFreeList(found);
        return;
    }
    state->addresses = found;
    state->said = said;
    state->finished = true;
    state->ended.notify_all();
}

// A local socket's path, or an address written as numbers: nothing a resolver is asked about,
// which libcups reads at once.
bool namesNoHostToLookUp(const QByteArray &host)
{
    in6_addr address {};
    return host.startsWith('/') || ::inet_pton(AF_INET, host.constData(), &address) == 1
        || ::inet_pton(AF_INET6, host.constData(), &address) == 1;
}

} // namespace

CupsConnection::CupsConnection(Deadline &deadline)
    : m_deadline(deadline)
{
}

CupsConnection::~CupsConnection()
{
    close();
    httpAddrFreeList(m_addresses);
}

std::optional<bool> CupsConnection::lookUpServer(QString &said)
{
    const QByteArray host(cupsServer());
    const QByteArray service = QByteArray::number(ippPort());
    if (namesNoHostToLookUp(host)) {
        httpAddrFreeList(std::exchange(
            m_addresses, httpAddrGetList(host.constData(), AF_UNSPEC, service.constData())));
        said = m_addresses ? QString() : QString::fromUtf8(cupsLastErrorString());
        return m_addresses != nullptr;
    }
    const auto state = std::make_shared<NameLookUp>();
    std::thread(lookUp, state, host, service).detach();
    std::unique_lock lock(state->mutex);
    while (!state->finished) {
        const std::chrono::milliseconds left = m_deadline.left();
        if (left.count() <= 0) {
            state->abandoned = true;
            return std::nullopt;
        }
        state->ended.wait_for(lock, std::min(left, std::chrono::milliseconds(1000)));
    }
    httpAddrFreeList(std::exchange(m_addresses, state->addresses));
    said = state->said;
    return m_addresses != nullptr;
}

bool CupsConnection::open()
{
    return openTo(cupsServer(), ippPort(), cupsEncryption());
}

void CupsConnection::adopt(http_t *http)
{
    close();
    m_http = http;
    askWhetherToGoOnInSilence();
    guard();
}

bool CupsConnection::openTo(const char *host, int port, http_encryption_t encryption)
{
    if (isOpen())
        return true;
    close();
    // The server's own addresses, as looked up within the deadline.
    http_addrlist_t *addresses
        = m_addresses && host == std::string_view(cupsServer()) && port == ippPort() ? m_addresses
                                                                                     : nullptr;
    m_http = httpConnect2(host, port, addresses, AF_UNSPEC, encryption, 1, connectMs(), nullptr);
    if (!m_http)
        return false;
    askWhetherToGoOnInSilence();
    guard();
    return true;
}

// While the Print's deadline holds, a call waits on its connection until an answer comes or the
// deadline cuts it: libcups then reads what comes without asking first whether each piece has
// (which costs it two system calls for every field of an answer). Once the deadline no longer
// holds (the job is followed), libcups asks after each second of silence whether to go on.
void CupsConnection::askWhetherToGoOnInSilence()
{
    if (m_http && m_connectBound)
        httpSetTimeout(m_http, silenceSeconds, &CupsConnection::goOnWaiting, this);
}

void CupsConnection::guard()
{
    if (m_http)
        m_deadline.guard(httpGetFd(m_http));
}

bool CupsConnection::timeIsUp() const
{
    return m_deadline.left().count() <= 0;
}

bool CupsConnection::isOpen() const
{
    return m_http && !m_deadline.cut();
}

bool CupsConnection::reachableUnencrypted()
{
    http_t *plain = httpConnect2(cupsServer(), ippPort(), m_addresses, AF_UNSPEC,
        HTTP_ENCRYPTION_NEVER, 1, connectMs(), nullptr);
    if (plain)
        httpClose(plain);
    return plain != nullptr;
}

bool CupsConnection::refused() const
{
    http_addrlist_t *addresses = m_addresses;
    if (!addresses) {
        const std::string port = std::to_string(ippPort());
        addresses = httpAddrGetList(cupsServer(), AF_UNSPEC, port.c_str());
    }
    bool refused = addresses != nullptr;
    for (const http_addrlist_t *each = addresses; each && refused; each = each->next)
        refused = refusedAt(each->addr);
    if (addresses != m_addresses)
        httpAddrFreeList(addresses);
    return refused;
}

// A call once the deadline no longer holds goes on through silence while the follower, if any,
// wants it to.
int CupsConnection::goOnWaiting(http_t *, void *self)
{
    const auto *connection = static_cast<const CupsConnection *>(self);
    return !connection->m_goOn || connection->m_goOn() ? 1 : 0;
}

void CupsConnection::outliveTheDeadline(std::chrono::milliseconds bound, std::function<bool()> goOn)
{
    m_connectBound = bound;
    m_goOn = std::move(goOn);
    askWhetherToGoOnInSilence();
}

// A connection may take what is left of the Print's time.
int CupsConnection::connectMs() const
{
    if (m_connectBound)
        return int(m_connectBound->count());
    return int(std::clamp<std::chrono::milliseconds::rep>(m_deadline.left().count(), 1, INT_MAX));
}

void CupsConnection::close()
{
    if (http_t *http = std::exchange(m_http, nullptr)) {
        m_deadline.unguard();
        httpClose(http);
    }
}

} // namespace pelmora
