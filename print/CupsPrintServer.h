#pragma once

#include "PasswordPrompt.h"
#include "PrintDevice.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QPageLayout>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace pelmora {

struct CupsLibrary;
class CupsConnection;

// The default printer as the print server describes it.
struct CupsDestination {
    QString name;
    QPageLayout pageLayout;
};

// A job the server may hold the whole document of: the answer to the upload did not say so.
struct UnconfirmedJob {
    QString printer;
    int jobId = 0;
    qsizetype bytes = 0;
};

// One Print's talk with the print server (libcups), every request ending at the Print's deadline:
// the look-up of the default printer, then the job. The connection is opened on the look-up and
// kept for the job; requests that find it broken open it again. Made and used on one thread,
// except abort(), which any thread may call.
class CupsPrintServer {
public:
    explicit CupsPrintServer(
        const CupsLibrary &cups, QDeadlineTimer deadline, PasswordPrompt prompt = {});
    ~CupsPrintServer();
    CupsPrintServer(const CupsPrintServer &) = delete;
    CupsPrintServer &operator=(const CupsPrintServer &) = delete;

    // The default printer and its default page.
    PrintOutcome lookUpDefault(std::optional<CupsDestination> &destination);
    // Sends the PDF as one job, then asks the server whether it holds all of it. A job whose
    // upload or check got no answer in time is left in unconfirmed: it must be confirmed before
    // the document is sent again.
    PrintOutcome send(const CupsDestination &destination, const QByteArray &pdf,
        std::optional<UnconfirmedJob> &unconfirmed);
    // Whether the server now holds all of an earlier job: Sent when it does, Incomplete (and the
    // job cancelled) when it does not, NotAnswering when the server still does not say.
    PrintOutcome confirm(const UnconfirmedJob &job);

    // Ends the request in progress at once (the connection is shut); every call after it fails
    // as not answering.
    void abort();

    // The server as the user's settings name it, for messages.
    QString serverName() const;

private:
    bool connect(PrintOutcome &failure);
    bool timedOut() const;
    void dropConnection();
    PrintOutcome notAnswering(const QString &what) const;
    PrintOutcome requestFailed(const QString &printer, const QString &what) const;
    void cancel(const UnconfirmedJob &job);

    const CupsLibrary &m_cups;
    QDeadlineTimer m_deadline;
    PasswordPrompt m_prompt;
    std::atomic<bool> m_aborted = false;
    int m_cancelConnect = 0;
    std::mutex m_connectionLock; // abort() shuts the connection from another thread
    std::unique_ptr<CupsConnection> m_connection;
};

} // namespace pelmora
