#pragma once

#include "PasswordPrompt.h"

#include <QList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace pelmora {

// The one password dialog the Prints of the printer share: a question asked while the user
// answers another waits its turn, and is asked at the next idle moment after that answer. A
// question whose Print has ended meanwhile is not asked.
class PasswordTurns {
public:
    // Called with the user's answer (nullopt: cancelled, or no way to ask), once, unless the
    // Print that asked has ended.
    using Answered = std::function<void(std::optional<PasswordAnswer> answer)>;

    PasswordTurns();

    void askWith(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    // `asker` stands for the Print that asks: gone once it has ended.
    void ask(const std::weak_ptr<void> &asker, const PasswordQuestion &question, Answered answered);

private:
    struct Question {
        std::weak_ptr<void> asker;
        PasswordQuestion question;
        Answered answered;
    };

    void askTheNext();
    void put(const Question &question);

    PasswordPrompt m_prompt;
    bool m_asking = false;
    QList<Question> m_waiting;
    QTimer m_next;
};

} // namespace pelmora
