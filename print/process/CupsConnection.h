#pragma once

#include <cups/cups.h>

#include <chrono>
#include <functional>
#include <optional>

namespace pelmora {

// The connection to the print server for one Print.
//
// libcups bounds a wait only by silence, and a server that sends a byte now and then keeps any
// call going for ever; so nothing here bounds a call. The Print's deadline ends the print process
// instead: the window ends it, or the process itself once the window has gone (Backstop). A
// connection waits as long as the process lives.
class CupsConnection {
public:
    explicit CupsConnection(std::chrono::milliseconds deadline);
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // Connects to the print server the user's settings name, with their encryption; false when
    // it could not (libcups's last error says why, errno how the connection failed).
    bool open();
    // Connects to another host instead (a printer the server sends to).
    bool openTo(const char *host, int port, http_encryption_t encryption);
    // After open() failed with encryption required: whether the server takes a connection
    // without it (which is then closed at once, nothing sent).
    bool reachableUnencrypted();
    // After a connection could not be made: whether the server's computer refused it (it is up,
    // and nothing takes connections on the port), which libcups does not tell.
    bool refused() const;
    bool isOpen() const { return m_http != nullptr; }
    void close();
    http_t *http() const { return m_http; }

    // Runs one libcups call that talks over this connection.
    template<typename Call>
    auto run(Call call)
    {
        return call();
    }

    // Once the Print's deadline no longer holds (its job is followed): each connection may take
    // `bound`, and a call goes on through silence only while `goOn` says so.
    void outliveTheDeadline(std::chrono::milliseconds bound, std::function<bool()> goOn);

    // The whole Print's time, for messages.
    std::chrono::milliseconds length() const { return m_length; }

private:
    int connectMs() const;
    static int goOnWaiting(http_t *, void *self);

    http_t *m_http = nullptr;
    std::chrono::milliseconds m_length;
    std::chrono::steady_clock::time_point m_started;
    std::optional<std::chrono::milliseconds> m_connectBound;
    std::function<bool()> m_goOn;
};

} // namespace pelmora
