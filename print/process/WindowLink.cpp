/*
 * Carries messages, one line each, over standard input and output. Incoming bytes gather in
 * m_read; readLine cuts lines from it, receive passes over those that do not parse, and
 * receiveDocument and receivePassword build their results from the rest. While a job is followed,
 * readWhatCame drops whole lines instead. Both ways of reading share m_read and m_ended without a
 * lock, so reading belongs to one thread at a time; only send takes a lock.
 */
#include "WindowLink.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace pelmora {

bool WindowLink::send(const QByteArray &line)
{
    // Held for the whole line, since write may take only a part at a time and another thread's
    // message could land in between.
    const std::lock_guard lock(m_writing);
    qsizetype written = 0;
    while (written < line.size()) {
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

std::optional<QByteArray> WindowLink::readLine()
{
    for (;;) {
        if (const qsizetype end = m_read.indexOf('\n'); end >= 0) {
            QByteArray line = m_read.left(end);
            m_read.remove(0, end + 1);
            return line;
        }
        // Whole lines still held go out before the end is told; a last piece without its newline
        // is dropped.
        if (m_ended)
            return std::nullopt;
        char buffer[16384];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            m_ended = true;
        else
            m_read.append(buffer, got);
    }
}

std::optional<protocol::Message> WindowLink::receive()
{
    while (const std::optional<QByteArray> line = readLine())
        if (std::optional<protocol::Message> message = protocol::parse(*line))
            return message;
    return std::nullopt;
}

std::optional<WindowLink::HandOver> WindowLink::receiveDocument()
{
    HandOver handOver;
    std::optional<HandOver> draft;
    while (const std::optional<protocol::Message> message = receive()) {
        if (message->word == "earlier-job") {
            handOver.earlier = protocol::jobOf(*message);
            handOver.sameDocument = message->integer(4) == 1;
        } else if (message->word == "document") {
            protocol::Sheet &sheet = handOver.sheet;
            sheet.width = message->number(0);
            sheet.height = message->number(1);
            sheet.fontPoints = message->number(2);
            sheet.advance = message->number(3);
            sheet.ascent = message->number(4);
            sheet.pages = message->integer(5);
        } else if (message->word == "text") {
            handOver.sheet.texts.append(
                { message->integer(0), message->number(1), message->number(2), message->text(3) });
        } else if (message->word == "end") {
            return handOver;
        } else if (message->word == "draft") {
            // What came so far is set aside and gathering starts afresh, so the final document
            // shares no texts with the draft. An earlier job goes with the draft too, and counts
            // for the final document only if it is sent again.
            draft = std::exchange(handOver, HandOver {});
        }
    }
    return draft;
}

std::optional<PasswordAnswer> WindowLink::receivePassword()
{
    while (const std::optional<protocol::Message> message = receive()) {
        if (message->word == "password")
            return protocol::passwordAnswerOf(*message);
        if (message->word == "no-password")
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace pelmora

namespace pelmora {

bool WindowLink::readWhatCame(std::chrono::milliseconds wait)
{
    if (m_ended)
        return false;
    pollfd window { STDIN_FILENO, POLLIN | POLLRDHUP, 0 };
    const int ready = ::poll(&window, 1, int(wait.count()));
    if (ready <= 0)
        return true; // nothing came, or a signal broke the wait
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0) {
        m_ended = true;
        return false;
    }
    m_read.append(buffer, got);
    // Nothing is asked of the window while it waits: what it says is left unanswered.
    if (const qsizetype end = m_read.lastIndexOf('\n'); end >= 0)
        m_read.remove(0, end + 1);
    return true;
}

bool WindowLink::waitWhileThere(std::chrono::milliseconds time)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + time;
    for (;;) {
        // Worked out anew on each pass, because a message or a signal ends a poll early: of 500
        // ms, a message after 200 leaves about 300. A rest under one millisecond rounds to 0 and
        // ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return !m_ended;
        if (!readWhatCame(left))
            return false;
    }
}

bool WindowLink::there()
{
    return readWhatCame(std::chrono::milliseconds(0));
}

} // namespace pelmora

namespace pelmora {

// Its own thread asks only whether the window's end has closed, which reads nothing.
void WindowLink::endTheProcessWhenTheWindowGoes()
{
    // Input is not among the events asked for, so unread messages neither wake this thread nor get
    // lost to the reading one. _exit runs no destructors or exit handlers, which other threads may
    // still be relying on.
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
