#pragma once

#include "Print.h"
#include "PrintDeadline.h"
#include "PrintDevice.h"

#include <QPageLayout>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

#include <sys/types.h>

namespace pelmora {

class PrintProcess;

// The system's default printer through the print server (CUPS): no dialog, no choice of printer,
// its default page. It starts each Print (Print, with a print process of its own) and knows the
// page the printer last looked up prints on: a run in between never asks anything and measures
// on that page (A4 before the first look-up).
//
// Prints start one after another; a Print that has handed its job over follows it while later
// Prints start. The document of the last job handed over is kept until that job has printed, for
// printing it again should it fail. At the program's end every following process is left to end
// by itself, and none is waited for.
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

    PrinterMetrics metrics() const override { return m_common.page.metrics(); }
    double textWidth(const QString &text) const override { return m_common.page.textWidth(text); }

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

    void tellJobNewsWith(JobNewsArrived news) override;
    bool keepsDocumentOf(int job) const override;
    // A Print of its own, beside any other under way.
    bool printAgain(int job, PrintStepDone done) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_common.page.layout(); }
    // The jobs followed now.
    int followedJobs() const { return int(m_followed.size()); }
    // The print process kept ready for the next Print, once it has greeted the window; else -1.
    pid_t readyProcess() const;

private:
    std::unique_ptr<Print> newPrint(PrintStepDone done);
    void runWithAProcess(Print &print);
    std::unique_ptr<PrintProcess> printProcess(QString &whyNot);
    void printMoved(Print &print);
    void keepOneReadyLater();
    void startTheReadyProcess();
    void readyProcessEnded(std::optional<int> waitStatus);

    PrintsCommon m_common;
    // The Print under way, a printing again under way, and the Prints whose jobs are followed;
    // each Print is numbered from 1.
    std::unique_ptr<Print> m_print;
    std::unique_ptr<Print> m_again;
    std::vector<std::unique_ptr<Print>> m_followed;
    int m_printsStarted = 0;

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
