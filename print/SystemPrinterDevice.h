#pragma once

#include "PageFit.h"
#include "PageRenderer.h"
#include "PrintDevice.h"
#include "PrintProtocol.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace pelmora {

class PrintProcess;

// How long one Print may take, from Print pressed until the document is handed over: the
// look-up of the printer, the check of an earlier job, the upload and its check. A server on this
// computer or the local network does all of it in well under a second; 30 s leave room for a
// server behind a slow office network or a VPN, for libcups's own retries of a busy server (a
// second each) and for a document uploaded at 1 Mbit/s, while a user who waits on a server that
// is gone hears of it before giving up. The window answers all the while.
inline constexpr std::chrono::milliseconds printDeadline { 30000 };

// The system's default printer through the print server (CUPS): no dialog, no choice of printer,
// its default page. Each Print starts the print process (PrintProcess, pelmora-print), which looks
// the default printer up once and says which page it prints on; the document is laid out for that
// page here and handed to the process, which writes the PDF and gives it to the print server as
// one job, then checks that the server holds it whole. The Print's deadline ends the process. A
// run in between never asks anything and measures on the page of the printer last looked up (A4
// before the first look-up).
class SystemPrinterDevice final : public PrintDevice {
public:
    explicit SystemPrinterDevice(std::chrono::milliseconds deadline = printDeadline);
    // A Print under way goes on in the print process (letPrintFinish).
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
    // the window go before the printer has been found, the process prints it.
    void offerDraft(const PrintedDocument &document) override;
    // The print process goes on alone with the draft or the document it has; the window stops
    // listening.
    void letPrintFinish() override;
    void askForPasswordsWith(PasswordPrompt prompt) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_pageLayout; }

private:
    void heard(const protocol::Message &message);
    void processEnded(std::optional<int> waitStatus);
    void printerFound(const protocol::Message &message);
    void answerPassword(const protocol::Message &message);
    PrintOutcome fitPrintToPrinterPage(const DescribedPaper &described);
    QByteArray documentLines(const PrintedDocument &document, const QPageLayout &page) const;
    void deadlinePassed();
    void endPrint(const PrintOutcome &outcome);
    void closeTheProcess();

    const QFont &font() const;
    const FontMeasure &measure() const;
    void measureOn(const QPageLayout &pageLayout);

    std::chrono::milliseconds m_deadline;
    mutable std::optional<QFont> m_font;
    QPageLayout m_pageLayout;
    mutable std::optional<FontMeasure> m_measure;
    // Widths measured with it: a run writes the same few texts (numbers, "-", "S") over again.
    mutable QHash<QString, double> m_widths;
    PasswordPrompt m_passwordPrompt;
    QString m_server; // as the last print process named it (PrintFault::server and port)
    int m_serverPort = 0;
    // The print process has named its server and not yet looked the name up.
    bool m_lookingUpServer = false;

    // The Print under way: its process, the printer it found, the step waited for.
    std::unique_ptr<PrintProcess> m_process;
    std::optional<QString> m_printer;
    std::optional<QPageLayout> m_printersPage;
    bool m_handedOver = false;
    bool m_draftGiven = false;
    PrintStepDone m_waiting;
    QTimer m_deadlineTimer;

    // A job the server may hold the whole document of, and that document: the next Print asks
    // first, so that it is never sent twice.
    std::optional<UnconfirmedJob> m_unconfirmed;
    PrintedDocument m_unconfirmedDocument;
    PrintedDocument m_handedDocument;
    std::optional<UnconfirmedJob> m_reportedUnconfirmed;
};

} // namespace pelmora
