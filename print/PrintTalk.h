#pragma once

#include "CupsPrintServer.h"
#include "PasswordPrompt.h"
#include "PrintWorker.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace pelmora {

struct CupsLibrary;

// One Print's talk with the print server, shared by the window's thread, which starts and ends
// it, and the print worker's, which talks. The server connection is made and used on the worker;
// abort() ends it from any thread at once. A password the server asks for is asked on the
// window's thread while the worker waits for the answer.
class PrintTalk : public std::enable_shared_from_this<PrintTalk> {
public:
    // `askOnTheWindowsThread` is called there, through `reply`, when the server wants a password.
    PrintTalk(PrintWorker::Reply reply, PasswordPrompt askOnTheWindowsThread);
    ~PrintTalk();
    PrintTalk(const PrintTalk &) = delete;
    PrintTalk &operator=(const PrintTalk &) = delete;

    // On the worker: the Print's connection to the server, made on first use.
    CupsPrintServer &server(const CupsLibrary &cups);
    // On the worker: the connection closed, once the Print needs it no more.
    void endServer();

    // Any thread: the request in progress ends at once, a password question is answered with
    // "cancelled", and every request after it fails as not answering.
    void abort();
    bool isAborted() const;
    // The server as the user's settings name it, once the worker has made the connection.
    QString serverName() const;

    // On the worker: asks the window for the password and waits for its answer.
    std::optional<QString> askForPassword(const QString &server, const QString &user, int attempt);

private:
    void answer(std::optional<QString> password);

    PrintWorker::Reply m_reply;
    PasswordPrompt m_askOnTheWindowsThread;
    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_aborted = false;
    QString m_serverName;
    std::unique_ptr<CupsPrintServer> m_server;
    // The question the worker waits on, and its answer once given.
    bool m_asking = false;
    std::optional<QString> m_password;
};

} // namespace pelmora
