#include "WindowLink.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace pelmora {

bool WindowLink::send(const QByteArray &line)
{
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
