/*
 * Talks with the window in whole lines over standard input and output. Bytes read gather in
 * m_lines until they make a line, m_messages parses it, and take() files the message as part of
 * the document, a draft or a password answer, on which the public receivers then wait. The
 * greeting and then Begin have to be read first, as they go through receive() alone. A refused
 * line stops all later reading, while a closed input still lets the lines already gathered come
 * out.
 */
#include "WindowLink.h"

#include "PrintLog.h"
#include "Secret.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace pelmora {

bool WindowLink::send(const protocol::FromProcess &message)
{
    const QByteArray line = protocol::lineOf(message);
    // Held over the whole write loop, since one line may need several writes and another thread's
    // line could otherwise land in its middle.
    const std::lock_guard lock(m_writing);
    return writeToTheWindow(line);
}

bool writeToTheWindow(const QByteArray &line)
{
    qsizetype written = 0;
    while (written < line.size()) {
        // A write may accept only part of the line: of 100 bytes, 60 may go first and the next
        // turn sends the 40 from offset 60.
        const ssize_t step
            = ::write(STDOUT_FILENO, line.constData() + written, size_t(line.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

std::optional<protocol::FromWindow> WindowLink::receive(bool wait)
{
    QByteArray line;
    // Lines already gathered go out before anything is read, so three messages that came in one
    // read serve three calls.
    while (!m_refused) {
        switch (m_lines.next(line)) {
        case protocol::LineReader::Next::Line: {
            std::variant<protocol::FromWindow, protocol::Refusal> read = m_messages.read(line);
            // The line may carry a password, so its bytes are wiped before either outcome returns.
            wipe(line);
            if (auto *message = std::get_if<protocol::FromWindow>(&read))
                return std::move(*message);
            m_refused = true;
            qCWarning(lcPrint) << "The window wrote what the print process refuses:"
                               << std::get<protocol::Refusal>(read).why;
            return std::nullopt;
        }
        case protocol::LineReader::Next::TooLong:
            m_refused = true;
            qCWarning(lcPrint) << "The window wrote a line longer than" << protocol::longestLine
                               << "bytes";
            return std::nullopt;
        case protocol::LineReader::Next::NoneYet:
            break;
        }
        // Tested only when no whole line is left; an unfinished last line is dropped.
        if (m_ended)
            return std::nullopt;
        // Without `wait`, a poll of zero time keeps the read from blocking. A closed end counts as
        // ready too, so the read below then finds the end.
        if (pollfd window { STDIN_FILENO, POLLIN, 0 }; !wait && ::poll(&window, 1, 0) <= 0)
            return std::nullopt;
        const std::span<char> room = m_lines.room();
        const ssize_t got = ::read(STDIN_FILENO, room.data(), room.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            m_ended = true;
        else
            m_lines.took(got);
    }
    return std::nullopt;
}

// What the window says is taken as it comes, whichever the process waits for: a draft may come
// while it waits for a password.
void WindowLink::take(protocol::FromWindow &&message)
{
    std::visit(
        protocol::Overloaded {
            [](const protocol::Hello &) {},
            [](const protocol::Begin &) {},
            [&](const protocol::EarlierJob &earlier) {
                m_handOver.earlier = earlier;
                m_handOver.sameDocument = earlier.sameDocument;
            },
            [&](const protocol::Document &document) {
                m_handOver.sheet = { document.width, document.height, document.fontPoints,
                    document.advance, document.ascent, document.pages, {} };
            },
            [&](const protocol::Text &text) { m_handOver.sheet.texts.append(text); },
            [&](const protocol::End &) { m_whole = true; },
            [&](const protocol::Draft &) {
                // The exchange leaves an empty hand-over for the document that follows, and
                // clearing the paper keeps an earlier draft's paper from being matched with this
                // one.
                m_draft = std::exchange(m_handOver, {});
                m_draftPaper.reset();
            },
            [&](const protocol::DraftFor &paper) {
                m_draft = std::exchange(m_handOver, {});
                m_draftPaper = paper;
            },
            [&](protocol::PasswordGiven &given) {
                // The outer optional says that an answer came, the inner one whether it holds a
                // password.
                m_answer = std::optional(PasswordAnswer(std::move(given)));
            },
            [&](const protocol::NoPassword &) { m_answer = std::optional<PasswordAnswer>(); },
        },
        message);
}

bool WindowLink::greeted()
{
    const std::optional<protocol::FromWindow> first = receive();
    return first && std::holds_alternative<protocol::Hello>(*first);
}

std::optional<std::chrono::milliseconds> WindowLink::receiveBegin()
{
    // Its place is checked as it is read: nothing else comes first.
    const std::optional<protocol::FromWindow> first = receive();
    if (!first)
        return std::nullopt;
    return std::chrono::milliseconds(std::get<protocol::Begin>(*first).deadlineMs);
}

std::optional<WindowLink::HandOver> WindowLink::receiveDocument()
{
    while (!m_whole) {
        std::optional<protocol::FromWindow> message = receive();
        if (!message)
            break;
        take(std::move(*message));
    }
    // A refusal outweighs even a whole draft received before it.
    if (m_refused)
        return std::nullopt;
    if (m_whole)
        return std::move(m_handOver);
    return std::move(m_draft);
}

std::optional<WindowLink::HandOver> WindowLink::draftFor(const protocol::Printer &printer)
{
    while (std::optional<protocol::FromWindow> message = receive(/*wait=*/false))
        take(std::move(*message));
    // A draft that named no paper fails here, but receiveDocument() can still return it.
    if (m_refused || !m_draft || !m_draftPaper
        || !protocol::describesThePaperOf(printer, *m_draftPaper))
        return std::nullopt;
    m_whole = true; // nothing more is read for the document
    return std::move(m_draft);
}

bool WindowLink::ask(const PasswordQuestion &question)
{
    // Noted before the question goes out, so no answer can be read ahead of it.
    m_messages.askedForPassword();
    return send(protocol::PasswordAsked { question });
}

std::optional<PasswordAnswer> WindowLink::receivePassword()
{
    while (!m_answer) {
        std::optional<protocol::FromWindow> message = receive();
        if (!message)
            return std::nullopt;
        take(std::move(*message));
    }
    // Emptying m_answer makes the next question wait for its own answer.
    return *std::exchange(m_answer, std::nullopt);
}

// Its own thread asks only whether the window's end has closed, which reads nothing.
void WindowLink::endTheProcessWhenTheWindowGoes()
{
    // Input waiting to be read does not wake this poll, as POLLIN is not requested. _exit runs no
    // destructors or exit handlers, which other threads might still be relying on.
    std::thread([] {
        for (;;) {
            pollfd window { STDIN_FILENO, POLLRDHUP, 0 };
            if (::poll(&window, 1, -1) > 0
                && (window.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
                ::_exit(0);
        }
    }).detach();
}

} // namespace pelmora
