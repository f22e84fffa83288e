#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pelmora {

// The Print's deadline as the print process holds it itself, for when the window that would end
// the process at its deadline has gone: a little after the deadline, `expired` is called on a
// thread of its own and the process ends. It stands still while the user answers a question.
class Backstop {
public:
    Backstop(std::chrono::milliseconds deadline, std::function<void()> expired);
    ~Backstop();
    Backstop(const Backstop &) = delete;
    Backstop &operator=(const Backstop &) = delete;

    void pause();
    void resume();
    // The hand-over is over: the deadline no longer holds.
    void stop();

    // How much later than the window's deadline the process ends itself.
    static constexpr std::chrono::milliseconds grace { 500 };

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    std::function<void()> m_expired;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::duration m_left;
    Clock::time_point m_end;
    bool m_paused = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace pelmora
