#pragma once

#include "FollowingProcess.h"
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

// One Print through the print process, and its job then followed by a follower, as the window has
// them: a small document handed over, each password question of the follower answered from a list
// (no-password once it runs out), and every wait and the job's end recorded as they come.
class FollowedPrint {
public:
    explicit FollowedPrint(QList<std::optional<QString>> passwords = {});

    // False, with the reason, when the print process could not be started.
    bool start(QString &whyNot);
    // Runs the event loop until `done` holds or `bound` has passed; whether it held.
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound);
    // The program ends: the processes' end of the connection closes, and they go on alone.
    void leave();

    std::optional<PrintFault> outcome;
    std::optional<UnconfirmedJob> job;
    QByteArrayList whys; // of each waiting message, in order
    QStringList asked; // the printer each password question named
    std::optional<PrintFault> finished;
    bool ended = false; // the job's following has ended, or the Print with a fault
    std::optional<int> waitStatus; // of the Print's process
    // The follower while it follows the job.
    pid_t follower() const { return m_following ? m_following->pid() : -1; }

private:
    void arrived(const protocol::FromProcess &message);

    void followTheJob();

    QList<std::optional<QString>> m_passwords;
    std::unique_ptr<PrintProcess> m_process;
    protocol::Server m_server;
    std::unique_ptr<FollowingProcess> m_following;
};

} // namespace pelmora
