#pragma once

#include <QString>

#include <functional>

namespace pelmora {

// Why a job the print server holds whole waits instead of printing. It is never cancelled for it:
// it prints once that changes.
enum class JobWait {
    HeldForRelease, // held until someone releases it at the printer or the server
    Paused, // the queue is stopped
    OutOfPaper,
    PaperJam,
    DoorOpen,
    OutOfToner,
    Offline, // the printer cannot be reached, or is shut down
    Connecting, // the server is connecting to the printer
    Stopped, // any other reason, in the server's own words
};

// What became of a job after its hand-over, as the device follows it to the paper. `job` names
// the Print it came from, as the device counts them; the texts are worded for the user.
struct JobNews {
    enum class Kind {
        Waiting, // `text` says why, naming the printer; told again only when the reason changes
        Printed,
        Failed, // `text` says what happened; nothing was printed
        Lost, // the device can no longer tell what becomes of the job; it may still print
    };
    Kind kind = Kind::Printed;
    int job = 0;
    QString text {};
    // The printer the job went to, as the server names it; empty when the device never heard it.
    QString printer {};
    // Waiting: why it waits.
    JobWait why = JobWait::Stopped;
    // Failed: the device keeps the job's document, for printing it again.
    bool canPrintAgain = false;
};

// Called on the window's thread whenever a followed job has news.
using JobNewsArrived = std::function<void(const JobNews &)>;

} // namespace pelmora
