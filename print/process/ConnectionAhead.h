#pragma once

#include <cups/cups.h>

#include <memory>

namespace pelmora {

// A connection to the print server made while the process waits for its Print, so that the Print
// need not make it: only to a server on this computer named by a local socket or a numeric
// address, which connects at once and names nothing a resolver could answer otherwise later, and
// only without encryption from the first byte. It is made on a thread of its own, whose libcups
// settings are its own: the Print's thread reads the user's settings when the Print begins, as
// it would without it.
class ConnectionAhead {
public:
    // Starts making it.
    ConnectionAhead();
    // One not taken is closed, on its thread if it is still being made.
    ~ConnectionAhead();
    ConnectionAhead(const ConnectionAhead &) = delete;
    ConnectionAhead &operator=(const ConnectionAhead &) = delete;

    // As the Print begins, on its thread: the connection, if it has been made to the server, port
    // and encryption the user's settings name now, and the server has not closed it since; else
    // nullptr (one still being made is left to close itself). The caller owns it.
    http_t *takeIfStillTheServers();

    struct Making;

private:
    std::shared_ptr<Making> m_making;
};

} // namespace pelmora
