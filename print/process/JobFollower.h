#pragma once

#include "PrintFault.h"
#include "PrintProtocol.h"

#include <chrono>
#include <functional>
#include <optional>

namespace pelmora {

class CupsPrintServer;
struct JobLook;

// A job the server holds whole, followed after its hand-over until its end: the job and its
// printer are asked after every two seconds (Get-Job-Attributes and Get-Printer-Attributes, one
// request a second on average), so a change is noticed within two seconds. Polling works with
// every IPP server; the server's notifications would need a subscription made and cancelled
// around each job, and the pull kind is polled too (Get-Notifications), at an interval the server
// chooses. The job's own job-printer-state-reasons would save a request, but the print server
// gives them only once the job is printing, not while it waits in a paused queue. A job that
// waits is told once for each reason it waits; one held for a password gets the user's; a server
// that cannot be reached is asked again quietly, as the job is in its spool. Nothing is cancelled
// but a job the user gave no password for.
//
// Used on the thread that made the CupsPrintServer.
class JobFollower {
public:
    // Waits this long, or less when whatever the follower reports to has gone: false then.
    using Pause = std::function<bool(std::chrono::milliseconds)>;
    // Whether whatever the follower reports to is still there; asked during a request too.
    using Present = std::function<bool()>;
    using Waits = std::function<void(const protocol::Waiting &)>;

    JobFollower(CupsPrintServer &server, Pause pause, Present present);
    ~JobFollower();
    JobFollower(const JobFollower &) = delete;
    JobFollower &operator=(const JobFollower &) = delete;

    // Follows the job to its end, which is returned (Kind::None: printed); nullopt once whatever
    // the follower reports to has gone.
    std::optional<PrintFault> follow(const UnconfirmedJob &job, const Waits &waits);

    // Between one look at the job and its printer and the next.
    static constexpr std::chrono::milliseconds period { 2000 };
    // What a request may take before it is given up and asked again at the next look.
    static constexpr std::chrono::milliseconds requestBound { 10000 };

private:
    // The job and its printer as the server tells them now; nullopt when it did not answer.
    std::optional<JobLook> lookAt(const UnconfirmedJob &job);

    CupsPrintServer &m_server;
    Pause m_pause;
    Present m_present;
    std::chrono::steady_clock::time_point m_asked;
};

} // namespace pelmora
