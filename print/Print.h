#pragma once

// One Print of the system printer, from Print pressed to its job's end (Print), and what the
// Prints of the one printer share (PrintsCommon).

#include "FollowingProcess.h"
#include "JobNews.h"
#include "PasswordTurns.h"
#include "PrintDeadline.h"
#include "PrintDevice.h"
#include "PrintProtocol.h"
#include "PrinterPage.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pelmora {

class PrintProcess;

// The document of the last job handed over, as it went, for printing it again should that job
// fail.
struct KeptDocument {
    int job = 0;
    QByteArray lines; // the document as the print process took it
    // A job of an earlier printing of it that the server may hold whole: asked first.
    std::optional<UnconfirmedJob> earlier;
};

// What the Prints of the one printer share.
struct PrintsCommon {
    PrintsCommon(std::chrono::milliseconds deadlineOfEach, FollowingProcess::Listener listener)
        : deadline(deadlineOfEach)
        , follower(std::move(listener))
    {
    }

    const std::chrono::milliseconds deadline; // of each Print until its hand-over
    PrinterPage page;
    PasswordTurns passwords;
    // Follows every job handed over, each by the number of its Print.
    FollowingProcess follower;
    JobNewsArrived news;
    // The print server as the last print process named it, for a Print whose own process has not
    // named it yet.
    QString server;
    int serverPort = 0;
    // A job the server may hold the whole document of, and that document: the next Print asks
    // first, so that it is never sent twice.
    std::optional<UnconfirmedJob> unconfirmed;
    PrintedDocument unconfirmedDocument;
    std::optional<KeptDocument> kept;
};

// One Print of the system printer, from Print pressed until its job has printed or failed: its
// print process (pelmora-print, PrintProcess) and deadline, the printer and page the process
// found, the document it handed over (kept for Print Again), its password questions and the news
// of its job.
//
// It begins with its process and deadline: the process looks the default printer up and says
// which page it prints on; the document, laid out for that page, goes to the process, which gives
// it to the print server as one job and checks that the server holds it whole. The deadline ends
// the process. Once the server holds the job whole, the deadline stops, the process ends, and the
// one follower of every job handed over (FollowingProcess) follows it until it has printed or
// failed; the Print tells what becomes of it (JobNews).
class Print final : public DevicePrint, public std::enable_shared_from_this<Print> {
public:
    // The Print no longer needs the printer that started it to keep it under way: it follows its
    // job, or has ended (then the printer keeps it no longer; nothing of it is called any more).
    using Moved = std::function<void(Print &print)>;

    Print(int id, PrintsCommon &common, Moved moved);
    ~Print() override;
    Print(const Print &) = delete;
    Print &operator=(const Print &) = delete;

    // Begins with its process, begun with the deadline; with none (it could not be started,
    // `whyNot` says why), ends at once.
    void run(std::unique_ptr<PrintProcess> process, const QString &whyNot);
    // The kept document goes as it went before, once the process has found the printer; `done`
    // is called once its hand-over has ended.
    void printAgain(KeptDocument kept, PrintStepDone done);

    bool printsAgain() const { return m_again && !m_following && !m_ended; }
    bool follows() const { return m_following && !m_ended; }
    bool hasEnded() const { return m_ended; }
    int id() const { return m_id; }

    // The process has looked the default printer up and found its page fit for the document.
    void findPrinterThen(PrintStepDone done) override;
    // The document, laid out on the printer's page, goes to the process.
    void printThen(const PrintedDocument &document, PrintStepDone done) override;
    // The document as laid out on the page of now, for the process to print should the window go
    // before the printer has been found.
    void offerDraft(const PrintedDocument &document) override;
    // A document already handed over is printed still, within the deadline; a fault is then told
    // through the desktop's notifications.
    void abandon() override;
    // The process goes on alone with the draft or the document it has; the window stops
    // listening.
    void letFinish() override;

    // What the follower tells of its job.
    void jobWaits(protocol::Waiting waiting);
    void askForPassword(const PasswordQuestion &question);
    void jobFinished(PrintFault fault);
    // The follower that followed it has ended, and no other could take it over.
    void jobLost();

private:
    void listenTo(PrintProcess &process);
    void heard(const protocol::FromProcess &message);
    void printerFound(const protocol::Printer &printer);
    void draftTaken(const protocol::Printer &printer);
    void sendTheKeptDocument();
    void jobMade(const UnconfirmedJob &job);
    void answerPassword(std::optional<PasswordAnswer> answer);
    void handOverEnded(const PrintFault &fault);
    void followTheJob();
    void processEnded(std::optional<int> waitStatus);
    void processRefused(const protocol::Refusal &refusal);
    void deadlinePassed();
    std::optional<protocol::EarlierJob> earlierJob(const PrintedDocument &document) const;
    void tellNews(const JobNews &news);
    void end(const PrintOutcome &outcome);
    void moveOn();

    const int m_id;
    PrintsCommon &m_common;
    PrintStepDone m_waiting;
    Moved m_moved;
    std::unique_ptr<PrintProcess> m_process;
    QTimer m_deadline;
    std::chrono::milliseconds m_deadlineLeft { -1 }; // while the user answers a password question
    // When the print process was last heard from (it says it is busy once a second), or its
    // deadline restarted; none before its first message.
    std::optional<std::chrono::steady_clock::time_point> m_heardAt;
    QString m_server; // as the print process named it (PrintFault::server and port)
    int m_port = 0;
    bool m_lookingUpServer = false; // it has named its server and not yet looked the name up
    std::optional<QString> m_printer;
    std::optional<QPageLayout> m_page;
    bool m_handedOver = false;
    bool m_draftGiven = false;
    // A draft laid out for the paper of now (draft-for): its page and texts, the earlier job it
    // went with, and the paper; it is the document when the printer found describes that paper.
    QByteArray m_draftPage;
    std::optional<protocol::EarlierJob> m_draftEarlier;
    std::optional<protocol::DraftFor> m_draftPaper;
    bool m_draftIsTheDocument = false;
    PrintedDocument m_document;
    QByteArray m_lines; // the document as handed over
    std::optional<UnconfirmedJob> m_reportedUnconfirmed;
    // A kept document printed again, in place of the print job's.
    std::optional<KeptDocument> m_again;
    // The job that holds the document: the one made, or an earlier one that held it whole.
    std::optional<UnconfirmedJob> m_job;
    bool m_following = false; // the hand-over has ended: the job is followed
    bool m_ended = false;
    PrintOutcome m_endedWith; // once it has ended
    // Stands for the Print in a password question that waits its turn.
    std::shared_ptr<int> m_asker = std::make_shared<int>(0);
};

} // namespace pelmora
