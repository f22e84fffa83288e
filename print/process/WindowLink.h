#pragma once

#include "PrintProtocol.h"

#include <QByteArray>

#include <chrono>

#include <mutex>
#include <optional>

namespace pelmora {

// Writes one whole line to the window (standard output); false once the window has gone.
bool writeToTheWindow(const QByteArray &line);

// The print process's end of its talk with the window (PrintProtocol.h): messages written to
// standard output and read from standard input, one line each. A line of the window that is
// refused (too long, broken, out of its place) ends what the process reads from it: the process
// then prints nothing.
class WindowLink {
public:
    // False once the window has gone (its end of the connection closed). Any thread.
    bool send(const protocol::FromProcess &message);
    // The window's first line: false when the window speaks another version of the protocol (or
    // has gone, or was refused).
    bool greeted();
    // The Print's beginning, right after the greeting, with its deadline; nullopt when the window
    // went first (a process started ahead of a Print that never came) or was refused.
    std::optional<std::chrono::milliseconds> receiveBegin();
    // The document the window hands over, and an earlier job to check first; the draft when the
    // window went before it, nullopt when it went before either was whole or was refused.
    struct HandOver {
        protocol::Sheet sheet;
        std::optional<protocol::UnconfirmedJob> earlier;
        bool sameDocument = false;
    };
    std::optional<HandOver> receiveDocument();
    // The draft, taken as the document, when the window has offered one laid out for the paper
    // the printer describes; what the window has said is read without waiting for more. Nullopt,
    // and the document is received as before, when it has not.
    std::optional<HandOver> draftFor(const protocol::Printer &printer);
    // Asks the window for a password; false when it has gone.
    bool ask(const PasswordQuestion &question);
    // The answer to the password question just asked; nullopt when the user (or a window that
    // has gone) gave none.
    std::optional<PasswordAnswer> receivePassword();
    // Whether a line of the window was refused.
    bool refused() const { return m_refused; }

    // From now on the window's end closing ends the process at once, whatever it is doing.
    static void endTheProcessWhenTheWindowGoes();

private:
    // The next message; nullopt once the window has gone or a line was refused, and when one
    // is not whole yet unless `wait`.
    std::optional<protocol::FromWindow> receive(bool wait = true);
    void take(protocol::FromWindow &&message);
    std::mutex m_writing;
    protocol::LineReader m_lines;
    protocol::WindowMessages m_messages;
    bool m_ended = false;
    bool m_refused = false;
    // What the window said so far: the document under way, a draft, an answer not yet taken.
    HandOver m_handOver;
    bool m_whole = false;
    std::optional<HandOver> m_draft;
    std::optional<protocol::DraftFor> m_draftPaper; // the paper it was laid out for, if named
    std::optional<std::optional<PasswordAnswer>> m_answer;
};

} // namespace pelmora
