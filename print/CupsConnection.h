#pragma once

#include <QDeadlineTimer>

#include <cups/cups.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace pelmora {

struct CupsLibrary;

// The connection to the print server for one Print, and the one deadline it must end by.
//
// libcups bounds a wait only by silence: it asks whether to go on after the server has said
// nothing for a moment, so a server that sends a byte now and then keeps any call going for
// ever. A watchdog thread therefore ends the call in progress at the deadline, or at once when
// the Print is aborted: it shuts the socket down under libcups, whose reads and writes then fail,
// and keeps shutting down any socket libcups reconnects until the call has returned. From then
// on every call fails at once. (libcups ignores SIGPIPE in the whole program, so a write to a
// shut socket only fails.)
//
// Created, used and destroyed on one thread; only abort() may be called from any thread.
class CupsConnection {
public:
    CupsConnection(const CupsLibrary &cups, QDeadlineTimer deadline);
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // Connects to the print server the user's settings name, with their encryption; false when
    // it could not (libcups's last error says why, errno how the connection failed).
    bool open();
    // Connects to another host instead (a printer the server sends to), under the same deadline.
    bool openTo(const char *host, int port, http_encryption_t encryption);
    // After open() failed with encryption required: whether the server takes a connection
    // without it (which is then closed at once, nothing sent).
    bool reachableUnencrypted();
    bool isOpen() const { return m_http != nullptr; }
    void close();
    http_t *http() const { return m_http; }

    // Runs one libcups call that talks over this connection, ended at the deadline.
    template<typename Call>
    auto run(Call call)
    {
        const CallInProgress inProgress(*this);
        return call();
    }

    // Whether the deadline has passed or the Print was aborted: calls fail at once.
    bool hasEnded() const { return m_ended.load(); }
    bool wasAborted() const { return m_aborted.load(); }
    void abort();

    // While the user answers a question, the deadline stands still: the time is the user's,
    // not the server's.
    void pauseDeadline();
    void resumeDeadline();

    // The whole Print's time, for messages.
    std::chrono::milliseconds length() const { return m_length; }

private:
    using Clock = std::chrono::steady_clock;

    class CallInProgress {
    public:
        explicit CallInProgress(CupsConnection &connection);
        ~CallInProgress();
        CallInProgress(const CallInProgress &) = delete;
        CallInProgress &operator=(const CallInProgress &) = delete;

    private:
        CupsConnection &m_connection;
    };

    int remainingMs();
    static int keepWaiting(http_t *, void *self);
    void watch();
    void end();
    void shutDownSocket();
    void rememberServerAddress();

    const CupsLibrary &m_cups;
    http_t *m_http = nullptr;
    std::chrono::milliseconds m_length;
    // httpConnect2's cancel flag: libcups reads it as a plain int while it waits to connect.
    int m_cancelConnect = 0;

    std::atomic<bool> m_ended = false;
    std::atomic<bool> m_aborted = false;

    // Shared with the watchdog.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_deadline; // none while paused, or with no deadline at all
    std::optional<Clock::duration> m_pausedRemaining; // what a paused deadline had left
    bool m_inCall = false;
    bool m_stopping = false;
    sockaddr_storage m_serverAddress {};
    socklen_t m_serverAddressLength = 0;

    std::thread m_watchdog;
};

} // namespace pelmora
