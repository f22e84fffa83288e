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
// Prints start one after another; a Print that has handed its job over has it followed, by one
// follower for every job, while later Prints start. The document of the last job handed over is
// kept until that job has printed, for printing it again should it fail. At the program's end every
// following process is left to end by itself, and none is waited for.
//
// Once printing is turned on (prepare()), one print process is kept ready ahead of the Print that
// will need it, started a moment after the event that asked for it, once the window has drawn what
// that event changed: it has loaded its libraries and waits, holding nothing, for a Print to take
// it. A Print takes it if it is still there, and starts one of its own as it always could if not;
// the next is started once the Print has ended or handed its job over. A ready process that dies is
// replaced, unseen by the user.
class SystemPrinterDevice final : public PrintDevice {
public:
    explicit SystemPrinterDevice(std::chrono::milliseconds deadline = printDeadline);
    // A Print under way goes on in its print process (Print::letFinish); followed jobs are left to
    // the server.
    ~SystemPrinterDevice() override;
    SystemPrinterDevice(const SystemPrinterDevice &) = delete;
    SystemPrinterDevice &operator=(const SystemPrinterDevice &) = delete;

    void prepare() override;

    PrinterMetrics metrics() const override { return m_common.page.metrics(); }
    double textWidth(const QString &text) const override { return m_common.page.textWidth(text); }

    // The Print under way takes the ready process, or starts one of its own.
    std::shared_ptr<DevicePrint> startPrint() override;
    void askForPasswordsWith(PasswordPrompt prompt) override;

    void tellJobNewsWith(JobNewsArrived news) override;
    bool keepsDocumentOf(int job) const override;
    // A Print of its own, beside any other under way.
    bool printAgain(int job, PrintStepDone done) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_common.page.layout(); }
    // The jobs followed now, and the process that follows them while there are any, else -1.
    int followedJobs() const;
    pid_t followingProcess() const { return m_common.follower.pid(); }
    // The print process kept ready for the next Print, once it has greeted the window; else -1.
    pid_t readyProcess() const;

private:
    std::shared_ptr<Print> newPrint();
    void runWithAProcess(Print &print);
    std::unique_ptr<PrintProcess> printProcess(QString &whyNot);
    void printMoved(Print &print);
    FollowingProcess::Listener followingListener();
    Print *printNumbered(int id) const;
    void keepOneReadyLater();
    void startTheReadyProcess();
    void readyProcessEnded(std::optional<int> waitStatus);

    PrintsCommon m_common;
    // Every Print until it has ended: under way, printing a kept document again, or following its
    // job; each is numbered from 1.
    std::vector<std::shared_ptr<Print>> m_prints;
    int m_printsStarted = 0;

    // The print process kept ready for the next Print, once printing is on, and the moment it is
    // started at. One that has greeted the window and dies is replaced; one that never
    // did is not until a Print has ended, so that a program that cannot start is not tried
    // over and over.
    bool m_keepOneReady = false;
    std::unique_ptr<PrintProcess> m_ready;
    bool m_readyGreeted = false;
    QTimer m_startReady;
};

} // namespace pelmora
