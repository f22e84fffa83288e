#pragma once

#include "PasswordPrompt.h"
#include "PrintFault.h"
#include "PrintProtocol.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace pelmora {

template<typename Reader>
class ProcessLink;

// The window's end of the one follower (pelmora-print --follow) that follows every job handed
// over, each by the key the window gives it (the Print's number): started when the first job is
// given it, and let go once the last has ended, so that nothing is left running with nothing to
// follow. A follower that ends while it follows jobs (it crashed, or was killed) is replaced, and
// each of its jobs given to the new one; one that cannot be started, or ends again at once time
// after time, leaves each job lost: the window can no longer tell what becomes of it. Every call
// returns at once. At the program's end the follower is let go: it reads the end of its input
// and ends by itself, the jobs left at the server as they are.
class FollowingProcess {
public:
    struct Listener {
        std::function<void(int key, const protocol::Waiting &)> waits;
        std::function<void(int key, const PasswordQuestion &)> asks;
        std::function<void(int key, const PrintFault &)> finished;
        std::function<void(int key)> lost;
    };

    explicit FollowingProcess(Listener listener);
    ~FollowingProcess();
    FollowingProcess(const FollowingProcess &) = delete;
    FollowingProcess &operator=(const FollowingProcess &) = delete;

    // Follows the job of `job.key` until its end, which `finished` (or `lost`) tells.
    void follow(const protocol::Follow &job);
    // The user's answer to the question `asks` told of that job; none cancels the job. An answer
    // the follower no longer waits for (it was replaced meanwhile, and asks again) is dropped.
    void answer(int key, std::optional<PasswordAnswer> answer);
    // The jobs followed now.
    int followed() const { return int(m_jobs.size()); }
    // The follower's process while it runs, else -1.
    pid_t pid() const;

    // A follower that ends within this of its start ends at once; the third time in a row, its
    // jobs are lost.
    static constexpr std::chrono::milliseconds quickEnd { 5000 };
    static constexpr int mostQuickEnds = 3;

private:
    using Link = ProcessLink<protocol::FollowerMessages>;

    bool startOne();
    void heard(const protocol::FromFollower &message);
    void ended();
    void replace();
    void loseEveryJob();
    void letGo();

    Listener m_listener;
    std::unique_ptr<Link> m_process;
    std::map<int, protocol::Follow> m_jobs;
    std::map<int, bool> m_asked; // by key: the follower waits for the answer
    std::chrono::steady_clock::time_point m_startedAt;
    int m_quickEnds = 0;
    QTimer m_replace;
};

} // namespace pelmora
