/*
 * Drives one small print from hand-over to the end of its job and records what the processes
 * report. Messages of the print process come to arrived(), which hands over the document, keeps
 * the server and job, and on a good outcome starts the follower with them. Tests run the event
 * loop through waitUntil() and then read the recorded members.
 */
#include "FollowedPrint.h"

#include "EventsUntil.h"

namespace pelmora {

namespace {

// Long enough for any hand-over in these tests.
constexpr std::chrono::seconds handOverDeadline { 30 };

protocol::Sheet smallSheet()
{
    return { 595, 842, 12, 7.2, 10, 1, { { 0, 72, 72, QStringLiteral("Pelmora") } } };
}

} // namespace

FollowedPrint::FollowedPrint(QList<std::optional<QString>> passwords)
    : m_passwords(std::move(passwords))
{
}

bool FollowedPrint::start(QString &whyNot)
{
    m_process = std::make_unique<PrintProcess>(
        [this](const protocol::FromProcess &message) { arrived(message); },
        [this](std::optional<int> status) {
            waitStatus = status;
            // After a good outcome the follower decides the end, as the job may still be waiting
            // when this process exits. With a fault or no outcome nothing is followed, so the exit
            // is the end.
            ended = ended || !outcome || !outcome->none();
        },
        [this](const protocol::Refusal &refusal) {
            outcome = refusal.fault;
            ended = true;
        });
    return m_process->start(whyNot) && m_process->begin(handOverDeadline);
}

void FollowedPrint::arrived(const protocol::FromProcess &message)
{
    std::visit(protocol::Overloaded {
                   [this](const protocol::Printer &) {
                       m_process->handOver(protocol::linesOf(smallSheet()), std::nullopt);
                   },
                   [this](const protocol::Server &named) { m_server = named; },
                   [this](const protocol::JobMade &made) { job = made; },
                   [this](const protocol::Outcome &told) {
                       outcome = told.fault;
                       // Following reads job and m_server, so both messages must have come before
                       // the outcome.
                       if (outcome->none() && job)
                           followTheJob();
                   },
                   [](const auto &) {},
               },
        message);
}

void FollowedPrint::followTheJob()
{
    m_following = std::make_unique<FollowingProcess>(FollowingProcess::Listener {
        .waits = [this](int, const protocol::Waiting &waiting) { whys.append(waiting.why); },
        .asks =
            [this](int key, const PasswordQuestion &question) {
                asked.append(question.printer);
                // The question is already appended, so the first takes index 0. With one password
                // listed, a second question reads index 1, past the end, where value() gives
                // nullopt.
                const std::optional<QString> password = m_passwords.value(asked.size() - 1);
                m_following->answer(key,
                    password ? std::optional(PasswordAnswer { question.user, *password })
                             : std::nullopt);
            },
        .finished =
            [this](int, const PrintFault &end) {
                finished = end;
                ended = true;
            },
        .lost = [this](int) { ended = true; },
    });
    m_following->follow(
        { 1, job->printer, job->printerUri, job->jobId, m_server.server, m_server.port });
}

bool FollowedPrint::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    return processEventsUntil(done, bound.count());
}

void FollowedPrint::leave()
{
    if (m_process)
        m_process->release();
    // From here on follower() returns -1.
    m_following.reset();
}

} // namespace pelmora
