#pragma once

#include <cups/cups.h>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace pelmora {

class Deadline;

// The connection to the print server for one Print.
//
// Until the job is handed over, everything it waits for is bounded by the Print's deadline: the
// name look-up, each connection (what is left of the deadline), each call (the deadline cuts
// the connection it waits on, whether the server is silent or answers a byte now and then).
class CupsConnection {
public:
    explicit CupsConnection(Deadline &deadline);
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // The print server's name looked up, on a thread left behind when the deadline passes first
    // (a resolver may never answer, and nothing interrupts it), or at once for a local socket or
    // an address written as numbers; the addresses found are the ones every connection to the
    // server is made to. nullopt when the deadline passed first; else
    // whether the name was found, with the resolver's words in `said` when it was not.
    std::optional<bool> lookUpServer(QString &said);

    // Connects to the print server the user's settings name, with their encryption; false when
    // it could not (libcups's last error says why, errno how the connection failed).
    bool open();
    // Takes a connection to the print server made ahead of the Print (ConnectionAhead) as its
    // own.
    void adopt(http_t *http);
    // Connects to another host instead (a printer the server sends to).
    bool openTo(const char *host, int port, http_encryption_t encryption);
    // After open() failed with encryption required: whether the server takes a connection
    // without it (which is then closed at once, nothing sent).
    bool reachableUnencrypted();
    // After a connection could not be made: whether the server's computer refused it (it is up,
    // and nothing takes connections on the port), which libcups does not tell.
    bool refused() const;
    // False too once the deadline has cut it or stopped a call on it: the next request connects
    // anew.
    bool isOpen() const;
    // Whether the Print's time (or the settle's) is up: no request may begin, for libcups makes a
    // connection that was cut again for it.
    bool timeIsUp() const;
    void close();
    http_t *http() const { return m_http; }

    // Runs one libcups call that talks over this connection.
    template<typename Call>
    auto run(Call call)
    {
        guard();
        return call();
    }

    // Once the Print's deadline no longer holds (its job is followed): each connection may take
    // `bound`, and a call goes on through silence only while `goOn` says so.
    void outliveTheDeadline(std::chrono::milliseconds bound, std::function<bool()> goOn);

private:
    int connectMs() const;
    void askWhetherToGoOnInSilence();
    void guard();
    static int goOnWaiting(http_t *, void *self);

    Deadline &m_deadline;
    http_t *m_http = nullptr;
    http_addrlist_t *m_addresses = nullptr; // the server's, once looked up
    std::optional<std::chrono::milliseconds> m_connectBound;
    std::function<bool()> m_goOn;
};

} // namespace pelmora
