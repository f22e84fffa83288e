#pragma once

#include "PageFit.h"
#include "PageRenderer.h"
#include "PrintDeadline.h"
#include "PrintDevice.h"
#include "PrintProtocol.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace pelmora {

class PrintProcess;

// The system's default printer through the print server (CUPS): no dialog, no choice of printer,
// its default page. Each Print has a print process of its own (PrintProcess, pelmora-print), which
// looks the default printer up once as the Print begins and says which page it prints on; the
// document is laid out for that page here and handed to the process, which writes the PDF and gives
// it to the print server as one job, then checks that the server holds it whole. The Print's
// deadline ends the process. A run in between never asks anything and measures on the page of the
// printer last looked up (A4 before the first look-up).
//
// Once the server holds the job whole, the Print's deadline stops and the process follows the job
// until it has printed or failed: its news (JobNews) comes whenever the server has some, while
// later Prints start processes of their own. The document of the last job handed over is kept
// until that job has printed, for printing it again should it fail. At the program's end every
// following process is left to end by itself, and none is waited for.
//
// Once printing is turned on (prepare()), one print process is kept ready ahead of the Print that
// will need it, started at an idle moment after the event that asked for it: it has loaded its
// libraries and waits, holding nothing, for a Print to take it. A Print takes it if it is still
// there, and starts one of its own as it always could if not; the next is started once the Print
// has ended or handed its job over. A ready process that dies is replaced, unseen by the user.
class SystemPrinterDevice final : public PrintDevice {
public:
    explicit SystemPrinterDevice(std::chrono::milliseconds deadline = printDeadline);
    // A Print under way goes on in the print process (letPrintFinish); followed jobs are left to
    // the server.
    ~SystemPrinterDevice() override;
    SystemPrinterDevice(const SystemPrinterDevice &) = delete;
    SystemPrinterDevice &operator=(const SystemPrinterDevice &) = delete;

    void prepare() override;

    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;

    void findPrinterThen(PrintStepDone done) override;
    void printThen(const PrintedDocument &document, PrintStepDone done) override;
    // A document already handed to the print process is printed still, within the deadline; a
    // fault is then told through the desktop's notifications.
    void abandonPrint() override;
    // The document goes to the print process at once, as laid out on the page of now: should
    // the window go before the printer has been found, the process prints it. When the games
    // fit that page and font on the paper the page of now was fitted to, the draft names that
    // paper, and a printer found that describes it prints the draft as the document: nothing
    // is laid out again.
    void offerDraft(const PrintedDocument &document) override;
    // The print process goes on alone with the draft or the document it has; the window stops
    // listening.
    void letPrintFinish() override;
    void askForPasswordsWith(PasswordPrompt prompt) override;

    void tellJobNewsWith(JobNewsArrived news) override;
    bool keepsDocumentOf(int job) const override;
    bool printAgain(int job, PrintStepDone done) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_pageLayout; }
    // The jobs followed now.
    int followedJobs() const { return int(m_followed.size()); }
    // The print process kept ready for the next Print, once it has greeted the window; else -1.
    pid_t readyProcess() const;

private:
    // The document of the last job handed over, as it went, and the Print it went with.
    struct KeptDocument {
        int job = 0;
        QByteArray lines; // the document as the print process took it
        // A job of an earlier printing of it that the server may hold whole: asked first.
        std::optional<UnconfirmedJob> earlier;
    };
    // One Print, from Print pressed until its job has printed or failed: its print process and
    // deadline, the print server and printer it found, the document it handed over.
    struct Print {
        int id = 0;
        std::unique_ptr<PrintProcess> process;
        QTimer deadline;
        std::chrono::milliseconds deadlineLeft { -1 }; // while the user answers a password question
        // When the print process was last heard from (it says it is busy once a second), or its
        // deadline restarted; none before its first message.
        std::optional<std::chrono::steady_clock::time_point> heardAt;
        QString server; // as the print process named it (PrintFault::server and port)
        int port = 0;
        bool lookingUpServer = false; // it has named its server and not yet looked the name up
        std::optional<QString> printer;
        std::optional<QPageLayout> page;
        bool handedOver = false;
        bool draftGiven = false;
        QByteArray draftLines; // a draft the printer of its paper takes as the document
        std::optional<protocol::DraftFor> draftPaper; // the paper it was laid out for
        bool draftIsTheDocument = false; // its printer describes that paper
        PrintStepDone waiting;
        PrintedDocument document;
        QByteArray lines; // the document as handed over
        std::optional<UnconfirmedJob> reportedUnconfirmed;
        // A kept document printed again, in place of the print job's.
        std::optional<KeptDocument> again;
        bool following = false; // the hand-over has ended: the job is followed
    };

    std::unique_ptr<Print> startPrint(PrintStepDone done, QString &whyNot);
    std::unique_ptr<PrintProcess> printProcessFor(Print &print, QString &whyNot);
    void listenTo(Print &print, PrintProcess &process);
    void keepOneReadyLater();
    void startTheReadyProcess();
    void readyProcessEnded(std::optional<int> waitStatus);
    void heard(Print &print, const protocol::FromProcess &message);
    void jobMade(Print &print, const UnconfirmedJob &job);
    void processEnded(Print &print, std::optional<int> waitStatus);
    void processRefused(Print &print, const protocol::Refusal &refusal);
    void printerFound(Print &print, const protocol::Printer &printer);
    void draftTaken(Print &print, const protocol::Printer &printer);
    std::optional<protocol::DraftFor> paperTheDraftIsFor(const PrintedDocument &document) const;
    void sendTheKeptDocument(Print &print);
    void askForPassword(Print &print, const PasswordQuestion &question);
    void askTheNextPasswordQuestion();
    void answerPassword(Print &print, const PasswordQuestion &question);
    void handOverEnded(Print &print, const PrintFault &fault);
    void followTheJob(Print &print);
    void jobWaits(Print &print, protocol::Waiting waiting);
    void jobFinished(Print &print, PrintFault fault);
    void tellNews(const JobNews &news);
    PrintOutcome fitPrintToPrinterPage(const protocol::Printer &printer);
    std::optional<protocol::EarlierJob> earlierJob(const PrintedDocument &document) const;
    void deadlinePassed(Print &print);
    void endPrint(Print &print, const PrintOutcome &outcome);
    std::unique_ptr<Print> takeOut(const Print &print);
    Print *printNumbered(int id) const;

    const QFont &font() const;
    const FontMeasure &measure() const;
    void measureOn(const QPageLayout &pageLayout);

    std::chrono::milliseconds m_deadline;
    mutable std::optional<QFont> m_font;
    QPageLayout m_pageLayout;
    // The printer, and its paper, the page of now was fitted to: at first one that describes no
    // paper, whose page is the default.
    protocol::Printer m_pagePrinter;
    mutable std::optional<FontMeasure> m_measure;
    // Widths measured with it: a run writes the same few texts (numbers, "-", "S") over again.
    mutable QHash<QString, double> m_widths;
    PasswordPrompt m_passwordPrompt;
    JobNewsArrived m_news;
    // The print server as the last print process named it, for a Print whose own process has not
    // named it yet.
    QString m_server;
    int m_serverPort = 0;

    // The Print under way, a printing again under way, and the jobs followed after their
    // hand-over; each Print is numbered from 1.
    std::unique_ptr<Print> m_print;
    std::unique_ptr<Print> m_again;
    std::vector<std::unique_ptr<Print>> m_followed;
    int m_printsStarted = 0;
    std::optional<KeptDocument> m_kept;
    // Password questions asked while the user answers another, by their Print: one dialog at a
    // time.
    bool m_askingForAPassword = false;
    QList<std::pair<int, PasswordQuestion>> m_questions;
    QTimer m_nextQuestion;

    // A job the server may hold the whole document of, and that document: the next Print asks
    // first, so that it is never sent twice.
    std::optional<UnconfirmedJob> m_unconfirmed;
    PrintedDocument m_unconfirmedDocument;

    // The print process kept ready for the next Print, once printing is on, and the idle moment
    // it is started at. One that has greeted the window and dies is replaced; one that never
    // did is not until a Print has ended, so that a program that cannot start is not tried
    // over and over.
    bool m_keepOneReady = false;
    std::unique_ptr<PrintProcess> m_ready;
    bool m_readyGreeted = false;
    QTimer m_startReady;
};

} // namespace pelmora
