#pragma once

#include "PasswordPrompt.h"
#include "PrintDevice.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QPageLayout>
#include <QString>

#include <cups/cups.h>

#include <memory>
#include <optional>

namespace pelmora {

struct CupsLibrary;
class CupsConnection;

// The printer a Print goes to, as libcups found it: the user's default (LPDEST, PRINTER,
// ~/.cups/lpoptions, the server's default, as lp chooses) with its page (the user's media
// option for it, else the printer's default paper).
struct CupsDestination {
    QString name;
    QPageLayout pageLayout;
    // libcups's description of the printer, which the job is made from.
    std::shared_ptr<cups_dest_t> dest;
    std::shared_ptr<cups_dinfo_t> info;
    QByteArray media; // the paper the job asks for; empty when the printer names none
};

// A job the server may hold the whole document of: the answer to the upload did not say so.
struct UnconfirmedJob {
    QString printer;
    QByteArray printerUri;
    int jobId = 0;
    qsizetype bytes = 0;
};

// One Print's talk with the print server (libcups): the look-up of the default printer, then the
// job, then the check that the server holds all of it. Everything ends by one deadline, whatever
// the server's pace; a password the server asks for is asked of the user through the prompt.
//
// Created and used on one thread (the print worker's: libcups keeps its password callback and
// settings per thread); abort() may be called from any thread.
class CupsPrintServer {
public:
    explicit CupsPrintServer(
        const CupsLibrary &cups, QDeadlineTimer deadline, PasswordPrompt prompt = {});
    ~CupsPrintServer();
    CupsPrintServer(const CupsPrintServer &) = delete;
    CupsPrintServer &operator=(const CupsPrintServer &) = delete;

    // The default printer and its page.
    PrintOutcome lookUpDefault(std::optional<CupsDestination> &destination);
    // Sends the PDF as one job, then asks the server whether it holds all of it. A job the
    // server may hold whole (its upload or check got no answer in time, or the answer does not
    // tell its size) is left in unconfirmed: it must be confirmed before the document is sent
    // again.
    PrintOutcome send(const CupsDestination &destination, const QByteArray &pdf,
        std::optional<UnconfirmedJob> &unconfirmed);
    // Whether the server now holds all of an earlier job: Sent when it does, Incomplete (and the
    // job cancelled) when it does not, NotAnswering when the server still does not say,
    // Uncertain when its answer cannot tell.
    PrintOutcome confirm(const UnconfirmedJob &job);

    // Ends the request in progress at once; every later call fails as not answering.
    // Thread-safe.
    void abort();

    // The server as the user's settings name it, for messages.
    QString serverName() const;

private:
    static const char *passwordFor(
        const char *prompt, http_t *http, const char *method, const char *resource, void *self);
    const char *askPassword();
    void forgetPassword();

    bool connect(PrintOutcome &failure);
    PrintOutcome noDefault();
    PrintOutcome checkJob(const UnconfirmedJob &job);
    PrintOutcome authenticate(const UnconfirmedJob &job);
    PrintOutcome failure(const QString &printer) const;
    PrintOutcome notAnswering(const QString &printer) const;
    void cancel(const UnconfirmedJob &job);

    const CupsLibrary &m_cups;
    PasswordPrompt m_prompt;
    std::unique_ptr<CupsConnection> m_connection;
    int m_passwordAttempt = 0;
    bool m_passwordCancelled = false;
    QByteArray m_password; // only while libcups uses it
};

} // namespace pelmora
