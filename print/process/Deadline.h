#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pelmora {

// The Print's one deadline as the print process keeps it: the end point that every step of the
// Print is bounded by, asking what is left of it (the name look-up, each connection, each request,
// the check after the upload). Once it has passed, the Print settles in a short time of its own
// that follows it: the job made is checked, and one the server holds in part cancelled.
//
// libcups bounds a wait only by silence, and a server that sends a byte now and then keeps a
// request going for ever; so a watch on a thread of its own cuts the connection the step at hand
// waits on (guard) as soon as the time is up, and the step returns. A step that still has not
// returned a moment after the settle (a wait inside libcups that no connection of ours bounds)
// ends the process through `overrun`. While it runs the watch also says, once a beat, that the
// process is at work (`beat`), which a stopped process no longer does.
//
// It stands still while the user answers a question; once stopped (the Print has ended, or its
// job was handed over) nothing is bounded by it.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    // `beat` and `overrun` are called on the watch's thread; the process ends (exit status 3)
    // after `overrun`.
    Deadline(std::chrono::milliseconds length, std::function<void()> beat,
        std::function<void()> overrun);
    ~Deadline();
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    std::chrono::milliseconds length() const { return m_length; }
    // What is left now: of the deadline, or of the settle once it has begun; zero once it has
    // passed, and the longest time there is once stopped.
    std::chrono::milliseconds left() const;
    // Whether the deadline has passed (the settle may have begun since).
    bool passed() const;

    void pause();
    void resume();
    // The deadline has passed: from now on the Print has the settle's time.
    void settle();
    // The Print has ended, or its job was handed over: nothing is bounded any more.
    void stop();

    // The socket of the Print's connection, from when it is made (and again before each call,
    // for libcups makes the connection again after one that broke) until unguard(): cut (shut
    // down, not closed) when the time is up, at once if it is up already.
    void guard(int socket);
    // Just before the connection closes, and its socket's number may be used again.
    void unguard();
    // Whether the guarded connection was cut since it was made: it is of no further use.
    bool cut() const;

    // How long the settle after the deadline may take: one check of the job on a new connection,
    // and a cancel.
    static constexpr std::chrono::milliseconds settleTime { 2000 };
    // How long after the settle a step that has not returned is waited for.
    static constexpr std::chrono::milliseconds overrunGrace { 500 };

private:
    enum class Phase { Running, Settling, Stopped };
    // When the time of the phase at hand is up, and when the process ends for a step that has
    // not returned.
    Clock::time_point timeUp() const;
    Clock::time_point overrunAt() const { return m_end + settleTime + overrunGrace; }
    void watch();
    void cutGuarded();

    const std::chrono::milliseconds m_length;
    std::function<void()> m_beat;
    std::function<void()> m_overrun;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_end;
    Clock::duration m_leftWhilePaused {};
    bool m_paused = false;
    Phase m_phase = Phase::Running;
    int m_guarded = -1;
    bool m_cut = false;
    std::thread m_watch;
};

} // namespace pelmora
