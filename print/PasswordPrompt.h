#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace pelmora {

// Asks the user for the password the print server wants for `user` on `server`; `attempt` counts
// from 1 and grows each time the server turned the last answer down. The answer is nullopt when
// the user cancelled. Called on the thread that talks to the print server, which it blocks until
// the user has answered; the password is used for the request at hand and kept nowhere else.
using PasswordPrompt = std::function<std::optional<QString>(
    const QString &server, const QString &user, int attempt)>;

} // namespace pelmora
