#include "SystemPrinterDevice.h"

#include "DefaultPage.h"
#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"
#include "PrinterFont.h"

#include <algorithm>

#include <cstring>

#include <sys/wait.h>

#include <utility>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;

// The page and margins of a printer message, as the printer described them.
DescribedPaper describedPaper(const protocol::Printer &printer)
{
    return { QSizeF(printer.width, printer.height),
        QMarginsF(printer.left, printer.top, printer.right, printer.bottom), printer.marginsGiven };
}

// A print process that ended before its outcome, by how it ended.
PrintFault endedEarly(std::optional<int> waitStatus)
{
    // Without a wait status the kind stays PrintProcessLost. A process that exits with 3, as
    // Backstop makes it do, gives PrintProcessExited with exitStatus 3.
    PrintFault fault;
    fault.kind = Kind::PrintProcessLost;
    if (waitStatus && WIFEXITED(*waitStatus)) {
        fault.kind = Kind::PrintProcessExited;
        fault.exitStatus = WEXITSTATUS(*waitStatus);
    } else if (waitStatus && WIFSIGNALED(*waitStatus)) {
        fault.kind = Kind::PrintProcessKilled;
        fault.signal = WTERMSIG(*waitStatus);
        fault.said = QString::fromLocal8Bit(::strsignal(fault.signal));
    }
    return fault;
}

} // namespace

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_deadline(deadline)
    , m_pageLayout(defaultPageLayout())
    , m_pagePrinter { .name = {},
        .media = {},
        .width = defaultPagePoints.width(),
        .height = defaultPagePoints.height(),
        .left = defaultPageMarginsPoints.left(),
        .top = defaultPageMarginsPoints.top(),
        .right = defaultPageMarginsPoints.right(),
        .bottom = defaultPageMarginsPoints.bottom(),
        .marginsGiven = false }
{
    m_nextQuestion.setSingleShot(true);
    QObject::connect(&m_nextQuestion, &QTimer::timeout, [this] { askTheNextPasswordQuestion(); });
    m_startReady.setSingleShot(true);
    QObject::connect(&m_startReady, &QTimer::timeout, [this] { startTheReadyProcess(); });
}

// Every following process reads the end of its input and ends by itself: the jobs stay at the
// server as they are.
SystemPrinterDevice::~SystemPrinterDevice()
{
    // The ready process holds no document: it ends now.
    m_keepOneReady = false;
    m_ready.reset();
    letPrintFinish();
    if (m_again) {
        m_again->waiting = nullptr;
        if (m_again->handedOver)
            m_again->process->release();
        m_again.reset();
    }
    for (const std::unique_ptr<Print> &followed : m_followed)
        followed->process->release();
    m_followed.clear();
}

void SystemPrinterDevice::prepare()
{
    measure();
    m_keepOneReady = true;
    keepOneReadyLater();
}

// Never inside the event that asked for it (printing turned on, a Print's end): at the next idle
// moment of the event loop, which comes after the window has drawn what that event changed.
void SystemPrinterDevice::keepOneReadyLater()
{
    if (m_keepOneReady && !m_ready)
        m_startReady.start(0);
}

void SystemPrinterDevice::startTheReadyProcess()
{
    if (!m_keepOneReady || m_ready)
        return;
    m_readyGreeted = false;
    m_ready = std::make_unique<PrintProcess>(
        [this](const protocol::FromProcess &message) {
            if (std::holds_alternative<protocol::Hello>(message)) {
                m_readyGreeted = true;
                return;
            }
            // It says nothing else before a Print begins.
            qCInfo(lcPrint) << "The ready print process spoke before a Print began; it is ended";
            m_ready.reset();
        },
        [this](std::optional<int> waitStatus) { readyProcessEnded(waitStatus); },
        [this](const protocol::Refusal &) { m_ready.reset(); });
    QString whyNot;
    if (!m_ready->start(whyNot)) {
        qCInfo(lcPrint) << "No print process could be started ahead of the Print:" << whyNot;
        m_ready.reset();
    }
}

pid_t SystemPrinterDevice::readyProcess() const
{
    return m_ready && m_readyGreeted ? m_ready->pid() : -1;
}

// No Print used it: nothing to tell the user.
void SystemPrinterDevice::readyProcessEnded(std::optional<int> waitStatus)
{
    qCInfo(lcPrint) << "The ready print process ended before a Print took it:"
                    << faultWords::outcome(endedEarly(waitStatus)).reason;
    m_ready.reset();
    if (m_readyGreeted)
        keepOneReadyLater();
}

PrinterMetrics SystemPrinterDevice::metrics() const
{
    return measure().metrics();
}

double SystemPrinterDevice::textWidth(const QString &text) const
{
    // The measure is mutable and built on first use, so a width may be asked for before prepare().
    // Entries hold only for the present measure; measureOn clears them with it.
    const auto known = m_widths.constFind(text);
    if (known != m_widths.cend())
        return *known;
    return *m_widths.insert(text, measure().textWidth(text));
}

// A Print's process, begun with its deadline; none, once the Print has ended, when it could not
// be started.
std::unique_ptr<SystemPrinterDevice::Print> SystemPrinterDevice::startPrint(
    PrintStepDone done, QString &whyNot)
{
    auto print = std::make_unique<Print>();
    Print &started = *print;
    started.id = ++m_printsStarted;
    started.waiting = std::move(done);
    started.process = printProcessFor(started, whyNot);
    started.deadline.setSingleShot(true);
    started.deadline.setTimerType(Qt::PreciseTimer); // a coarse one may end the Print early
    // Queued: the Print, and its timer with it, ends in there.
    QObject::connect(
        &started.deadline, &QTimer::timeout, &started.deadline,
        [this, &started] { deadlinePassed(started); }, Qt::QueuedConnection);
    if (started.process)
        started.deadline.start(m_deadline);
    return print;
}

// The ready process while it is still there and was started with the environment of now, else
// one started now; begun with the Print's deadline. One that died a moment ago, before the event
// loop heard of it, or that holds an environment changed since, is ended.
std::unique_ptr<PrintProcess> SystemPrinterDevice::printProcessFor(Print &print, QString &whyNot)
{
    m_startReady.stop(); // the next is started once this Print has ended
    std::unique_ptr<PrintProcess> ready = std::exchange(m_ready, nullptr);
    if (ready && ready->hasTheEnvironmentOfNow() && ready->begin(m_deadline)) {
        qCDebug(lcPrint) << "Print" << print.id << "takes the ready print process" << ready->pid();
        listenTo(print, *ready);
        return ready;
    }
    ready.reset();
    auto process = std::make_unique<PrintProcess>(nullptr, nullptr, nullptr);
    listenTo(print, *process);
    if (!process->start(whyNot) || !process->begin(m_deadline))
        return nullptr;
    return process;
}

void SystemPrinterDevice::listenTo(Print &print, PrintProcess &process)
{
    process.listenWith(
        [this, &print](const protocol::FromProcess &message) { heard(print, message); },
        [this, &print](std::optional<int> waitStatus) { processEnded(print, waitStatus); },
        [this, &print](const protocol::Refusal &refusal) { processRefused(print, refusal); });
}

void SystemPrinterDevice::findPrinterThen(PrintStepDone done)
{
    abandonPrint(); // a look-up whose document never followed
    QString whyNot;
    m_print = startPrint(std::move(done), whyNot);
    // The Print has to be in m_print by now, since endPrint takes it out from there. Here `done`
    // runs before findPrinterThen returns.
    if (!m_print->process)
        endPrint(
            *m_print, faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
}

void SystemPrinterDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (!m_print || !m_print->printer) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    Print &print = *m_print;
    print.waiting = std::move(done);
    if (print.handedOver)
        return; // its printer took the draft, laid out as this document
    print.document = document;
    print.lines = print.draftIsTheDocument
        ? protocol::wholeDocumentOf(std::exchange(print.draftLines, {}))
        : protocol::linesOf(sheetOf(document, *print.page, measure()));
    print.handedOver = print.process->handOver(print.lines, earlierJob(document));
    if (!print.handedOver)
        qCInfo(lcPrint) << "The print process took no document";
}

void SystemPrinterDevice::abandonPrint()
{
    if (!m_print)
        return;
    m_print->waiting = nullptr;
    if (m_print->handedOver)
        m_print->process->release();
    m_print.reset();
    keepOneReadyLater();
}

void SystemPrinterDevice::offerDraft(const PrintedDocument &document)
{
    if (!m_print || m_print->printer || m_print->handedOver)
        return;
    const protocol::Sheet sheet = sheetOf(document, m_pageLayout, measure());
    const std::optional<protocol::DraftFor> paper = paperTheDraftIsFor(document);
    QByteArray draft = paper ? protocol::linesOf(sheet, *paper) : protocol::linesOf(sheet, true);
    m_print->document = document;
    m_print->draftGiven = m_print->process->offerDraft(draft, earlierJob(document), bool(paper));
    if (paper)
        m_print->draftLines = std::move(draft);
    m_print->draftPaper = paper;
}

// The paper the page of now was fitted to, when these games fit it in the page and font of now:
// a printer that describes it needs nothing laid out again.
std::optional<protocol::DraftFor> SystemPrinterDevice::paperTheDraftIsFor(
    const PrintedDocument &document) const
{
    const protocol::Printer &printer = m_pagePrinter;
    const PageFit fit = fitPrintToPage(printer.name, printersPage(printer), printerFont(),
        describedPaper(printer), document.entries);
    if (!fit.fits() || !(fit.pageLayout == m_pageLayout) || fit.font != font())
        return std::nullopt;
    return protocol::DraftFor { printer.width, printer.height, printer.left, printer.top,
        printer.right, printer.bottom, printer.marginsGiven };
}

// The earlier job to check before the document goes, if any.
std::optional<protocol::EarlierJob> SystemPrinterDevice::earlierJob(
    const PrintedDocument &document) const
{
    if (!m_unconfirmed)
        return std::nullopt;
    return protocol::EarlierJob { *m_unconfirmed, document == m_unconfirmedDocument };
}

void SystemPrinterDevice::letPrintFinish()
{
    if (!m_print)
        return;
    m_print->waiting = nullptr;
    if (m_print->handedOver || m_print->draftGiven)
        m_print->process->release();
    m_print.reset();
}

void SystemPrinterDevice::askForPasswordsWith(PasswordPrompt prompt)
{
    m_passwordPrompt = std::move(prompt);
}

void SystemPrinterDevice::heard(Print &print, const protocol::FromProcess &message)
{
    // Every message, `busy` among them, says the process runs.
    print.heardAt = std::chrono::steady_clock::now();
    std::visit(
        protocol::Overloaded {
            [](const protocol::Hello &) {},
            [](const protocol::Busy &) {},
            [&](const protocol::Server &named) {
                print.server = m_server = named.server;
                print.port = m_serverPort = named.port;
                print.lookingUpServer = true;
            },
            [&](const protocol::ServerLookedUp &) { print.lookingUpServer = false; },
            [&](const protocol::Printer &printer) {
                print.printer = printer.name;
                if (print.again)
                    sendTheKeptDocument(print);
                else
                    printerFound(print, printer);
            },
            [&](const protocol::PrinterTakesDraft &printer) { draftTaken(print, printer); },
            [&](const protocol::PasswordAsked &question) { askForPassword(print, question); },
            [&](const protocol::JobMade &job) { jobMade(print, job); },
            [&](const protocol::Unconfirmed &job) { print.reportedUnconfirmed = job; },
            [&](const protocol::Outcome &outcome) { handOverEnded(print, outcome.fault); },
            [&](const protocol::Waiting &waiting) {
                if (print.following)
                    jobWaits(print, waiting);
            },
            [&](const protocol::Finished &finished) {
                if (print.following)
                    jobFinished(print, finished.fault);
            },
        },
        message);
}

void SystemPrinterDevice::jobMade(Print &print, const UnconfirmedJob &job)
{
    if (print.again) {
        print.again->earlier = job;
    } else {
        m_unconfirmed = job;
        m_unconfirmedDocument = print.document;
    }
}

void SystemPrinterDevice::processEnded(Print &print, std::optional<int> waitStatus)
{
    if (print.following) {
        qCWarning(lcPrint) << "The print process following job of Print" << print.id
                           << "ended before the job did";
        const int job = print.id;
        const QString printer = print.printer.value_or(QString());
        takeOut(print).reset();
        tellNews({ .kind = JobNews::Kind::Lost, .job = job, .printer = printer });
        return;
    }
    const PrintOutcome ended = faultWords::outcome(endedEarly(waitStatus));
    qCWarning(lcPrint) << "The print process ended without an outcome:" << ended.reason;
    endPrint(print, ended);
}

// A process that wrote what the window cannot take has been ended: the Print ends with it, as
// does the following of a job handed over, whose end the window can no longer tell.
void SystemPrinterDevice::processRefused(Print &print, const protocol::Refusal &refusal)
{
    if (print.following) {
        const int job = print.id;
        takeOut(print).reset();
        tellNews({ .kind = JobNews::Kind::Lost, .job = job });
        return;
    }
    endPrint(print, faultWords::outcome(refusal.fault));
}

void SystemPrinterDevice::printerFound(Print &print, const protocol::Printer &printer)
{
    print.page = printersPage(printer);
    qCInfo(lcPrint) << "printer" << *print.printer << "paper" << printer.media
                    << print.page->fullRect(QPageLayout::Point);
    if (&print != m_print.get())
        return;
    // The draft's paper, though the process named the printer before the draft had come: the
    // draft is the document, fitted already.
    if (print.draftPaper && protocol::describesThePaperOf(printer, *print.draftPaper)) {
        print.page = m_pageLayout;
        print.draftIsTheDocument = true;
        m_pagePrinter = printer;
        if (print.waiting)
            std::exchange(print.waiting, nullptr)({});
        return;
    }
    // A look-up that found the printer always describes its page.
    if (const PrintOutcome fitted = fitPrintToPrinterPage(printer); !fitted.sent()) {
        endPrint(print, fitted);
        return;
    }
    if (print.waiting)
        std::exchange(print.waiting, nullptr)({});
}

// The draft, laid out for the paper this printer describes, went as the document: the page of now
// is the printer's.
void SystemPrinterDevice::draftTaken(Print &print, const protocol::Printer &printer)
{
    print.printer = printer.name;
    print.page = m_pageLayout;
    print.lines = protocol::wholeDocumentOf(std::exchange(print.draftLines, {}));
    print.handedOver = true;
    m_pagePrinter = printer;
    qCInfo(lcPrint) << "printer" << printer.name << "paper" << printer.media
                    << "takes the draft laid out for it";
    if (&print == m_print.get() && print.waiting)
        std::exchange(print.waiting, nullptr)({});
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
PrintOutcome SystemPrinterDevice::fitPrintToPrinterPage(const protocol::Printer &printer)
{
    const PageFit fit = fitPrintToPage(*m_print->printer, *m_print->page, printerFont(),
        describedPaper(printer), m_print->document.entries);
    m_print->page = fit.pageLayout;
    if (fit.fits() && (!(fit.pageLayout == m_pageLayout) || fit.font != font())) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    if (fit.fits())
        m_pagePrinter = printer;
    return fit.outcome;
}

void SystemPrinterDevice::handOverEnded(Print &print, const PrintFault &fault)
{
    // Without an "unconfirmed" message before the outcome this is empty, which clears what the
    // "job" message noted. It must happen before endPrint, which destroys the Print and may move
    // `again` into m_kept.
    std::optional<UnconfirmedJob> unconfirmed
        = std::exchange(print.reportedUnconfirmed, std::nullopt);
    if (print.again)
        print.again->earlier = std::move(unconfirmed);
    else
        m_unconfirmed = std::move(unconfirmed);
    if (fault.none() && print.handedOver)
        followTheJob(print);
    else
        endPrint(print, faultWords::outcome(fault));
}

// The process says once a second that it is busy: one that fell silent is stopped or hung, and
// it, not the print server, is what does not answer.
void SystemPrinterDevice::deadlinePassed(Print &print)
{
    if (!print.process || print.following)
        return;
    const bool processSilent
        = !print.heardAt || std::chrono::steady_clock::now() - *print.heardAt > printProcessSilence;
    if (processSilent) {
        qCWarning(lcPrint) << "The print process of Print" << print.id
                           << "was not heard from by the Print's deadline of" << m_deadline.count()
                           << "ms";
        endPrint(print, faultWords::outcome({ .kind = Kind::PrintProcessNotResponding }));
        return;
    }
    qCWarning(lcPrint) << "The print server gave no answer within the Print's deadline of"
                       << m_deadline.count() << "ms";
    endPrint(print,
        faultWords::outcome(
            { .kind = print.lookingUpServer ? Kind::ServerNameNotLookedUp : Kind::NotAnswering,
                .printer = print.printer.value_or(QString()),
                .server = print.server.isEmpty() ? m_server : print.server,
                .port = print.server.isEmpty() ? m_serverPort : print.port,
                .deadline = m_deadline }));
}

// The Print ends with its process. A kept document that went again and failed is kept again,
// unless a later job has been handed over since.
void SystemPrinterDevice::endPrint(Print &print, const PrintOutcome &outcome)
{
    if (!outcome.sent())
        qCInfo(lcPrint) << "Nothing was printed:" << outcome.reason;
    const PrintStepDone done = std::exchange(print.waiting, nullptr);
    std::optional<KeptDocument> again = std::exchange(print.again, std::nullopt);
    takeOut(print).reset();
    keepOneReadyLater();
    if (again && !outcome.sent() && !m_kept)
        m_kept = std::move(again);
    if (done)
        done(outcome);
}

std::unique_ptr<SystemPrinterDevice::Print> SystemPrinterDevice::takeOut(const Print &print)
{
    // Moving from the owner leaves it null, so the Print no longer counts as under way while the
    // caller still holds it.
    if (m_print.get() == &print)
        return std::move(m_print);
    if (m_again.get() == &print)
        return std::move(m_again);
    const auto found = std::find_if(m_followed.begin(), m_followed.end(),
        [&](const std::unique_ptr<Print> &each) { return each.get() == &print; });
    if (found == m_followed.end())
        return nullptr;
    std::unique_ptr<Print> taken = std::move(*found);
    m_followed.erase(found);
    return taken;
}

SystemPrinterDevice::Print *SystemPrinterDevice::printNumbered(int id) const
{
    if (m_print && m_print->id == id)
        return m_print.get();
    if (m_again && m_again->id == id)
        return m_again.get();
    for (const std::unique_ptr<Print> &followed : m_followed)
        if (followed->id == id)
            return followed.get();
    // Numbers are not used twice, so null means that the Print has ended, and a late question
    // cannot reach another one.
    return nullptr;
}

const QFont &SystemPrinterDevice::font() const
{
    if (!m_font)
        m_font = printerFont();
    return *m_font;
}

const FontMeasure &SystemPrinterDevice::measure() const
{
    if (!m_measure)
        m_measure.emplace(measureOnPdfPage(font(), m_pageLayout));
    return *m_measure;
}

void SystemPrinterDevice::measureOn(const QPageLayout &pageLayout)
{
    m_pageLayout = pageLayout;
    m_measure.reset();
    m_widths.clear();
    measure();
}

} // namespace pelmora
