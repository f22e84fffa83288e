#include "PasswordTurns.h"

#include "PrintFaultWords.h"
#include "Secret.h"

namespace pelmora {

namespace {

// The question as the password dialog shows it: the server named in the user's words.
PasswordQuestion questionForTheUser(PasswordQuestion question)
{
    question.server = faultWords::serverName(question.server, question.port);
    return question;
}

} // namespace

PasswordTurns::PasswordTurns()
{
    m_next.setSingleShot(true);
    QObject::connect(&m_next, &QTimer::timeout, [this] { askTheNext(); });
}

void PasswordTurns::ask(
    const std::weak_ptr<void> &asker, const PasswordQuestion &question, Answered answered)
{
    const Question asked { asker, question, std::move(answered) };
    if (m_asking || !m_waiting.isEmpty()) {
        m_waiting.append(asked);
        return;
    }
    put(asked);
}

void PasswordTurns::askTheNext()
{
    while (!m_asking && !m_waiting.isEmpty()) {
        const Question next = m_waiting.takeFirst();
        if (!next.asker.expired())
            put(next);
    }
}

// The dialog holds the window's event loop until the user has answered: the Print may end
// meanwhile, and then the answer is wiped unused.
void PasswordTurns::put(const Question &question)
{
    std::optional<PasswordAnswer> answer;
    m_asking = true;
    if (m_prompt)
        answer = m_prompt(questionForTheUser(question.question));
    m_asking = false;
    if (!m_waiting.isEmpty())
        m_next.start(0);
    if (question.asker.expired()) {
        if (answer)
            wipe(answer->password);
        return;
    }
    question.answered(std::move(answer));
}

} // namespace pelmora
