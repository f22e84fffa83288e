#pragma once

#include "PrintDevice.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <optional>

namespace pelmora {

struct CupsLibrary;
class CupsConnection;

// How long the program waits for the print server, in milliseconds. The program is
// single-threaded: while it waits, the window does not answer, so each wait is bounded. A server
// on this computer or the local network answers a request in milliseconds; one that has not
// answered in seconds is paused, hung or cut off. The bounds stay under the 5 seconds after which
// desktops (GNOME, KDE) mark a window "Not Responding".
struct CupsBounds {
    // Opening the connection: a closed port fails at once; 3 s leave room for two lost
    // connection attempts (TCP retries after 1 s, then 2 s) on a network that drops packets.
    int connectMs = 3000;
    // One look-up (the default printer and its page), the check of a sent job, or cancelling
    // a job that arrived cut: two small requests, each answered in milliseconds normally.
    int lookupMs = 4000;
    // The upload of a document: a fixed part for creating the job and taking the answer, and a
    // part that grows with the document at the pace of a slow network (1 Mbit/s). A run's PDF
    // is about 10 KB, so about 3.1 s.
    int uploadBaseMs = 3000;
    int uploadBytesPerSecond = 128 * 1024;

    int uploadMs(qsizetype bytes) const;
};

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

// One Print's talk with the print server (libcups), every request bounded in time: the look-up of
// the default printer, then the job. The connection is opened on the look-up and kept for the
// job; requests that find it broken open it again.
class CupsPrintServer {
public:
    explicit CupsPrintServer(const CupsLibrary &cups, const CupsBounds &bounds = {});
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

    // The server as the user's settings name it, for messages.
    QString serverName() const;

private:
    bool connect(int boundMs, PrintOutcome &failure);
    PrintOutcome notAnswering(const QString &what) const;
    PrintOutcome requestFailed(const QString &printer, const QString &what) const;
    void cancel(const UnconfirmedJob &job);

    const CupsLibrary &m_cups;
    CupsBounds m_bounds;
    std::unique_ptr<CupsConnection> m_connection;
};

} // namespace pelmora
