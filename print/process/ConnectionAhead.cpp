#include "ConnectionAhead.h"

#include "PrintFault.h"
#include "PrintLog.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <poll.h>

#include <mutex>
#include <thread>
#include <utility>

namespace pelmora {

namespace {

// Long enough for a server on this computer, which takes a connection or refuses it at once.
constexpr int connectMs = 250;

// A local socket's path, or a loopback address written as numbers.
bool onThisComputerByNoName(const QByteArray &host)
{
    in6_addr address {};
    const bool numeric = ::inet_pton(AF_INET, host.constData(), &address) == 1
        || ::inet_pton(AF_INET6, host.constData(), &address) == 1;
    return (host.startsWith('/') || numeric) && isThisComputer(QString::fromLocal8Bit(host));
}

// A connection left idle that its server closed, or wrote to unasked (it closes it then), is of
// no use.
bool stillOpen(http_t *http)
{
    pollfd connection { httpGetFd(http), POLLIN | POLLRDHUP, 0 };
    return ::poll(&connection, 1, 0) == 0;
}

} // namespace

// What the thread that makes the connection shares with the Print's: the connection and the
// settings it was made with, once made, unless the Print gave up on it first.
struct ConnectionAhead::Making {
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;
    http_t *http = nullptr;
    QByteArray server;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;

    // On the thread: the user's settings as that thread reads them, and the connection.
    void make()
    {
        const QByteArray host(cupsServer());
        const int ippport = ippPort();
        const http_encryption_t encrypted = cupsEncryption();
        http_t *made = nullptr;
        const bool plain
            = encrypted == HTTP_ENCRYPTION_IF_REQUESTED || encrypted == HTTP_ENCRYPTION_NEVER;
        if (plain && onThisComputerByNoName(host)) {
            http_addrlist_t *addresses = httpAddrGetList(
                host.constData(), AF_UNSPEC, QByteArray::number(ippport).constData());
            made = addresses ? httpConnect2(host.constData(), ippport, addresses, AF_UNSPEC,
                       encrypted, 1, connectMs, nullptr)
                             : nullptr;
            httpAddrFreeList(addresses);
        }
        const std::lock_guard lock(mutex);
        if (abandoned) {
            httpClose(made);
            return;
        }
        http = made;
        server = host;
        port = ippport;
        encryption = encrypted;
        finished = true;
    }
};

ConnectionAhead::ConnectionAhead()
    : m_making(std::make_shared<Making>())
{
    std::thread([making = m_making] { making->make(); }).detach();
}

ConnectionAhead::~ConnectionAhead()
{
    const std::lock_guard lock(m_making->mutex);
    m_making->abandoned = true;
    httpClose(std::exchange(m_making->http, nullptr));
}

http_t *ConnectionAhead::takeIfStillTheServers()
{
    const QByteArray server(cupsServer());
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    const std::lock_guard lock(m_making->mutex);
    Making &made = *m_making;
    made.abandoned = true;
    http_t *http = std::exchange(made.http, nullptr);
    if (!made.finished || !http)
        return nullptr;
    if (made.server == server && made.port == port && made.encryption == encryption
        && stillOpen(http))
        return http;
    qCDebug(lcPrint) << "the connection made ahead to" << made.server << made.port
                     << "is of no use now; the Print connects anew";
    httpClose(http);
    return nullptr;
}

} // namespace pelmora
