#include "FollowingProcess.h"

#include "PrintLog.h"
#include "PrintProcess.h"
#include "Secret.h"

#include <utility>

namespace pelmora {

using Clock = std::chrono::steady_clock;

FollowingProcess::FollowingProcess(Listener listener)
    : m_listener(std::move(listener))
{
    // Never inside the follower's own call that told of its end.
    m_replace.setSingleShot(true);
    QObject::connect(&m_replace, &QTimer::timeout, [this] { replace(); });
}

FollowingProcess::~FollowingProcess()
{
    letGo();
}

pid_t FollowingProcess::pid() const
{
    return m_process ? m_process->pid() : -1;
}

void FollowingProcess::follow(const protocol::Follow &job)
{
    m_jobs[job.key] = job;
    if (!m_process) {
        // The one that starts now, or replaces the last, is given every job.
        if (!m_replace.isActive() && !startOne())
            loseEveryJob();
        return;
    }
    if (!m_replace.isActive()) {
        m_process->messages().followed(job.key);
        m_process->send(job);
    }
}

void FollowingProcess::answer(int key, std::optional<PasswordAnswer> answer)
{
    const bool waitedFor = m_process && m_asked[key];
    m_asked.erase(key);
    if (!waitedFor) {
        if (answer)
            wipe(answer->password);
        return;
    }
    if (answer) {
        protocol::ToFollower given = protocol::FollowedPasswordGiven { *answer, key };
        m_process->send(given);
        // The copies share the password's buffer: wiping one wipes them all.
        wipe(std::get<protocol::FollowedPasswordGiven>(given).password);
        wipe(answer->password);
    } else {
        m_process->send(protocol::FollowedNoPassword { key });
    }
}

// A new follower, given every job followed now.
bool FollowingProcess::startOne()
{
    m_asked.clear();
    m_process = std::make_unique<Link>(
        "--follow", [this](const protocol::FromFollower &message) { heard(message); },
        [this](std::optional<int>) { ended(); },
        [this](const protocol::Refusal &refusal) {
            qCWarning(lcPrint) << "The follower wrote what the window refuses:" << refusal.why;
            ended();
        });
    QString whyNot;
    if (!m_process->start(whyNot)) {
        qCWarning(lcPrint) << "No follower could be started:" << whyNot;
        m_process.reset();
        return false;
    }
    m_startedAt = Clock::now();
    for (const auto &[key, job] : m_jobs) {
        m_process->messages().followed(key);
        m_process->send(job);
    }
    return true;
}

void FollowingProcess::heard(const protocol::FromFollower &message)
{
    std::visit(protocol::Overloaded {
                   [](const protocol::Hello &) {},
                   [this](const protocol::Waiting &waiting) {
                       if (m_listener.waits)
                           m_listener.waits(waiting.key, waiting);
                   },
                   [this](const protocol::FollowedPasswordAsked &question) {
                       m_asked[question.key] = true;
                       if (m_listener.asks)
                           m_listener.asks(question.key, question);
                   },
                   [this](const protocol::Finished &finished) {
                       m_jobs.erase(finished.key);
                       m_asked.erase(finished.key);
                       // With nothing left to follow, the follower goes: it followed its jobs
                       // to their end, and the next that ends at once is the first of a row.
                       if (m_jobs.empty()) {
                           m_quickEnds = 0;
                           letGo();
                       }
                       if (m_listener.finished)
                           m_listener.finished(finished.key, finished.fault);
                   },
               },
        message);
}

// The follower ended while it followed jobs: another takes them over, unless they ended at once
// too often.
void FollowingProcess::ended()
{
    const bool quick = Clock::now() - m_startedAt < quickEnd;
    m_quickEnds = quick ? m_quickEnds + 1 : 1;
    qCWarning(lcPrint) << "The follower ended while it followed" << m_jobs.size() << "jobs";
    m_asked.clear();
    m_replace.start(0);
}

void FollowingProcess::replace()
{
    m_process.reset();
    if (m_jobs.empty())
        return;
    if (m_quickEnds >= mostQuickEnds || !startOne())
        loseEveryJob();
}

void FollowingProcess::loseEveryJob()
{
    m_quickEnds = 0;
    const std::map<int, protocol::Follow> lost = std::exchange(m_jobs, {});
    m_asked.clear();
    letGo();
    for (const auto &each : lost)
        if (m_listener.lost)
            m_listener.lost(each.first);
}

void FollowingProcess::letGo()
{
    m_replace.stop();
    if (m_process)
        m_process->release();
    m_process.reset();
}

} // namespace pelmora
