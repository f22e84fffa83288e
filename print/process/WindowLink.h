#pragma once

#include "PrintProtocol.h"

#include <QByteArray>

#include <chrono>

#include <mutex>
#include <optional>

namespace pelmora {

// The print process's end of its talk with the window (PrintProtocol.h): messages written to
// standard output and read from standard input, one line each.
class WindowLink {
public:
    // False once the window has gone (its end of the connection closed). Any thread.
    bool send(const QByteArray &line);
    // The next message; nullopt once the window has gone.
    std::optional<protocol::Message> receive();
    // The document the window hands over, and an earlier job to check first; the draft when the
    // window went before it, nullopt when it went before either was whole.
    struct HandOver {
        protocol::Sheet sheet;
        std::optional<protocol::UnconfirmedJob> earlier;
        bool sameDocument = false;
    };
    std::optional<HandOver> receiveDocument();
    // The answer to a password question just sent; nullopt when the user (or a window that has
    // gone) gave none.
    std::optional<PasswordAnswer> receivePassword();

    // While the job is followed: waits this long, or less when the window goes (false then); a
    // message that comes meanwhile is read and left unanswered.
    bool waitWhileThere(std::chrono::milliseconds time);
    // Whether the window is still there, without waiting.
    bool there();
    // From now on the window's end closing ends the process at once, whatever it is doing.
    static void endTheProcessWhenTheWindowGoes();

private:
    std::optional<QByteArray> readLine();
    // Reads what has come, if anything; false once the window's end has closed.
    bool readWhatCame(std::chrono::milliseconds wait);

    std::mutex m_writing;
    QByteArray m_read;
    bool m_ended = false;
};

} // namespace pelmora
