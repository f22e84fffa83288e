#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace pelmora {

// What the print server asks before it takes a job: a password for `user` on `server` (as the
// user's settings name it, with its port), for the printer `printer` (empty while the printer is
// not yet known); `attempt` counts from 1 and grows each time the server turned the last answer
// down; `unencrypted` when the password would cross a network in the clear: the connection to
// the server has no encryption and the server is not on this computer (a local socket or a
// loopback address never leaves it, so nothing can be read on the way there).
struct PasswordQuestion {
    QString server;
    int port = 0;
    QString printer;
    QString user;
    int attempt = 1;
    bool unencrypted = false;
};

// The user's answer: the user name (the one asked about, or another the user typed in its place)
// and the password.
struct PasswordAnswer {
    QString user;
    QString password;
};

// Asks the user for the password the print server wants; nullopt when the user cancelled. Called
// on the thread that talks to the print server, which it blocks until the user has answered; the
// password is used for the request at hand and kept nowhere else.
using PasswordPrompt = std::function<std::optional<PasswordAnswer>(const PasswordQuestion &)>;

} // namespace pelmora
