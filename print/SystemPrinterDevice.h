#pragma once

#include "CupsPrintServer.h"
#include "PageRenderer.h"
#include "PrintDevice.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace pelmora {

struct CupsLibrary;
class PrintTalk;
class PrintWorker;

// How long one Print may take, from Print pressed until the document is handed over: the
// look-up of the printer, the check of an earlier job, the upload and its check. A server on this
// computer or the local network does all of it in well under a second; 30 s leave room for a
// server behind a slow office network or a VPN, for libcups's own retries of a busy server (a
// second each) and for a document uploaded at 1 Mbit/s, while a user who waits on a server that
// is gone hears of it before giving up. The window answers all the while.
inline constexpr std::chrono::milliseconds printDeadline { 30000 };

// The system's default printer through the print server (CUPS): no dialog, no choice of printer,
// its default page. Each Print looks the default printer up once; a run in between never asks the
// server anything and measures on the page of the printer last looked up (A4 before the first
// look-up). The talk with the server runs on a worker thread within the Print's deadline; the
// pages are made on the window's thread, as a PDF in memory, and go to the printer as one job,
// which the server is then asked to confirm it holds whole.
class SystemPrinterDevice final : public PrintDevice {
public:
    explicit SystemPrinterDevice(std::chrono::milliseconds deadline = printDeadline);
    // A Print under way is given up; a job the server has not confirmed is checked once more
    // and cancelled unless the server holds it whole, within PrintWorker::endBound.
    ~SystemPrinterDevice() override;
    SystemPrinterDevice(const SystemPrinterDevice &) = delete;
    SystemPrinterDevice &operator=(const SystemPrinterDevice &) = delete;

    void prepare() override;
    // These wait, in an event loop of their own, for the steps below.
    PrintOutcome findPrinter() override;
    PrintOutcome print(const PrintedDocument &document) override;

    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;

    void findPrinterThen(PrintStepDone done) override;
    void printThen(const PrintedDocument &document, PrintStepDone done) override;
    void abandonPrint() override;
    void askForPasswordsWith(PasswordPrompt prompt) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_pageLayout; }

private:
    struct ServerSide;

    void startPrint();
    void lookedUp(const std::shared_ptr<PrintTalk> &talk, const PrintOutcome &found,
        const std::optional<CupsDestination> &destination);
    PrintOutcome fitPrintToPrinterPage();
    QByteArray layOutOnThePrintersPage(const PrintedDocument &document, PrintOutcome &outcome);
    void handOver(const PrintedDocument &document, const QByteArray &pdf);
    void handedOver(const std::shared_ptr<PrintTalk> &talk, const PrintOutcome &outcome);
    void deadlinePassed();
    void endPrint(const PrintOutcome &outcome);
    void closeTheTalk();
    std::optional<QString> askOnTheWindowsThread(
        const QString &server, const QString &user, int attempt);
    PrintOutcome notAnsweringInTime() const;
    PrintOutcome waitFor(const std::function<void(PrintStepDone)> &step);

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
    QString m_serverName; // as the last talk named it

    // The Print under way: its talk, the printer it looked up, the step waited for.
    std::shared_ptr<PrintTalk> m_talk;
    std::optional<CupsDestination> m_destination;
    PrintStepDone m_waiting;
    QTimer m_deadlineTimer;
    std::chrono::milliseconds m_deadlineLeft { 0 }; // while a password question stops the timer

    // Only ever touched on the worker's thread, one step after another.
    std::shared_ptr<ServerSide> m_serverSide;
    std::unique_ptr<PrintWorker> m_worker;
};

} // namespace pelmora
