#pragma once

#include "PasswordPrompt.h"
#include "PrintProtocol.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pelmora {

class CupsPrintServer;
class Deadline;
struct JobLook;

// Every job the server holds whole, followed after its hand-over until its end, however many
// there are: each period every printer with a job followed is asked once for its jobs not yet
// completed (Get-Jobs) and once for its state (Get-Printer-Attributes), and a single job is asked
// after (Get-Job-Attributes) only once it has left that list, to learn how it ended. Twenty jobs
// waiting at one printer cost what one does: one request a second on average. Polling works with
// every IPP server; the server's notifications would need a subscription made and cancelled
// around each job, and the pull kind is polled too, at an interval the server chooses.
//
// A job that waits is told once for each reason it waits; one held for a password asks the user,
// and the answer, whenever it comes, is given to that job while the others are followed on; a
// server that cannot be reached is asked again quietly at the next period, as the jobs are in its
// spool; a job the server has forgotten has printed. Nothing is cancelled but a job the user gave
// no password for.
//
// Jobs may be on several servers (as each Print's process named it): each has a connection of its
// own. Used on one thread, which libcups's settings are set on for each server in turn.
class PrinterWatch {
public:
    struct Listener {
        std::function<void(const protocol::Waiting &)> waits;
        std::function<void(const protocol::FollowedPasswordAsked &)> asks;
        std::function<void(const protocol::Finished &)> finished;
    };

    explicit PrinterWatch(Listener listener);
    ~PrinterWatch();
    PrinterWatch(const PrinterWatch &) = delete;
    PrinterWatch &operator=(const PrinterWatch &) = delete;

    // The job of `job.key` is followed from the next look on.
    void follow(const protocol::Follow &job);
    // The user's answer to the question about the job of `key`, none cancelling the job; given
    // to the job at once.
    void answer(int key, std::optional<PasswordAnswer> answer);
    // One look at every printer with a job followed, each job's news told.
    void look();
    bool empty() const { return m_jobs.empty(); }

    // Between one look and the next.
    static constexpr std::chrono::milliseconds period { 2000 };
    // What a request may take before it is given up and asked again at the next look.
    static constexpr std::chrono::milliseconds requestBound { 10000 };

private:
    struct Job {
        protocol::Follow follow;
        QByteArray told {}; // the reason last told; empty while the job goes on
        QByteArray seen {}; // the reason of the last look
        bool asked = false; // a password question waits for its answer
        int attempt = 0;
    };
    struct Server;

    // The connection to the job's server, which libcups's settings now name.
    CupsPrintServer &serverOf(const protocol::Follow &job);
    void lookAtPrinter(const protocol::Follow &printer, const std::vector<int> &keys);
    // A job no longer among its printer's jobs not yet completed: how it ended, asked alone;
    // nullopt when the server did not answer.
    std::optional<JobLook> lookAtTheEnd(const protocol::Follow &job);
    void read(Job &job, const JobLook &look);
    void finish(int key, PrintFault fault);

    Listener m_listener;
    std::map<int, Job> m_jobs;
    std::vector<std::unique_ptr<Server>> m_servers;
    std::chrono::steady_clock::time_point m_asked;
};

// The job a Print handed over, as the follower follows it.
UnconfirmedJob jobOf(const protocol::Follow &follow);

} // namespace pelmora
