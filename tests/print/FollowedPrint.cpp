/*
 * Plays the window's side of one print job and records what the print process reports. start()
 * launches the process, its messages then drive arrived() from the event loop, and waitUntil()
 * runs that loop until the recorded fields satisfy the test.
 */
#include "FollowedPrint.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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
    // The process is stored before it is started, so that arrived() can already reply through
    // m_process when the first message comes.
    m_process = std::make_unique<PrintProcess>(
        [this](const protocol::Message &message) { arrived(message); },
        [this](std::optional<int> status) {
            waitStatus = status;
            ended = true;
        });
    return m_process->start(handOverDeadline, whyNot);
}

void FollowedPrint::arrived(const protocol::Message &message)
{
    if (message.word == "printer") {
        m_process->send(protocol::linesOf(smallSheet()));
    } else if (message.word == "job") {
        job = protocol::jobOf(message);
    } else if (message.word == "outcome") {
        outcome = protocol::faultOf(message);
    } else if (message.word == "waiting") {
        whys.append(protocol::waitingOf(message).why);
    } else if (message.word == "password") {
        const PasswordQuestion question = protocol::passwordQuestionOf(message);
        asked.append(question.printer);
        // The question just appended picks the entry, and value() gives nullopt past the end. With
        // one password listed, the first question reads index 0 and gets it; the second reads
        // index 1 and is answered with no password.
        const std::optional<QString> password = m_passwords.value(asked.size() - 1);
        m_process->send(protocol::passwordAnswerLine(
            password ? std::optional(PasswordAnswer { question.user, *password }) : std::nullopt));
    } else if (message.word == "finished") {
        finished = protocol::faultOf(message);
    }
}

bool FollowedPrint::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer tick;
    // Each tick ends loop.exec(), so the condition and the deadline are looked at about every 20
    // ms even when no message arrives.
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(20);
    while (!done() && !deadline.hasExpired())
        loop.exec();
    return done();
}

void FollowedPrint::leave()
{
    if (m_process)
        m_process->release();
}

} // namespace pelmora
