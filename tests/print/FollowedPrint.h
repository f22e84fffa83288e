#pragma once

#include "PasswordPrompt.h"
#include "PrintFault.h"
#include "PrintProcess.h"
#include "PrintProtocol.h"

#include <QByteArrayList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pelmora {

// One Print through the print process, as a window that reads on after the outcome has it: a
// small document handed over, each password question answered from a list (no-password once it
// runs out), and every wait and the job's end recorded as they come.
class FollowedPrint {
public:
    explicit FollowedPrint(QList<std::optional<QString>> passwords = {});

    // False, with the reason, when the print process could not be started.
    bool start(QString &whyNot);
    // Runs the event loop until `done` holds or `bound` has passed; whether it held.
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound);
    // The program ends: the process's end of the connection closes, and it goes on alone.
    void leave();

    std::optional<PrintFault> outcome;
    std::optional<UnconfirmedJob> job;
    QByteArrayList whys; // of each waiting message, in order
    QStringList asked; // the printer each password question named
    std::optional<PrintFault> finished;
    bool ended = false;
    std::optional<int> waitStatus;

private:
    void arrived(const protocol::FromProcess &message);

    QList<std::optional<QString>> m_passwords;
    std::unique_ptr<PrintProcess> m_process;
};

} // namespace pelmora
