#include "SystemPrinterDevice.h"

#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"

#include <algorithm>
#include <utility>

#include <sys/wait.h>

namespace pelmora {

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_common(deadline)
{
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
        m_again->abandon();
        m_again.reset();
    }
    for (const std::unique_ptr<Print> &followed : m_followed)
        followed->letFinish();
    m_followed.clear();
}

void SystemPrinterDevice::prepare()
{
    m_common.page.measure();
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
    qCInfo(lcPrint) << "The ready print process ended before a Print took it, with wait status"
                    << (waitStatus ? *waitStatus : -1);
    m_ready.reset();
    if (m_readyGreeted)
        keepOneReadyLater();
}

std::unique_ptr<Print> SystemPrinterDevice::newPrint(PrintStepDone done)
{
    return std::make_unique<Print>(
        ++m_printsStarted, m_common, std::move(done), [this](Print &moved) { printMoved(moved); });
}

// The Print begins with its process, begun with its deadline; one whose process could not be
// started ends at once, and tells its `done` why.
void SystemPrinterDevice::runWithAProcess(Print &print)
{
    QString whyNot;
    std::unique_ptr<PrintProcess> process = printProcess(whyNot);
    print.run(std::move(process), whyNot);
}

// The ready process while it is still there and was started with the environment of now, else
// one started now; begun with the Print's deadline. One that died a moment ago, before the event
// loop heard of it, or that holds an environment changed since, is ended.
std::unique_ptr<PrintProcess> SystemPrinterDevice::printProcess(QString &whyNot)
{
    m_startReady.stop(); // the next is started once this Print has ended
    std::unique_ptr<PrintProcess> ready = std::exchange(m_ready, nullptr);
    if (ready && ready->hasTheEnvironmentOfNow() && ready->begin(m_common.deadline)) {
        qCDebug(lcPrint) << "A Print takes the ready print process" << ready->pid();
        return ready;
    }
    ready.reset();
    auto process = std::make_unique<PrintProcess>(nullptr, nullptr, nullptr);
    if (!process->start(whyNot) || !process->begin(m_common.deadline))
        return nullptr;
    return process;
}

// A Print that follows its job is kept while it does; one that has ended goes.
void SystemPrinterDevice::printMoved(Print &print)
{
    std::unique_ptr<Print> moved;
    if (m_print.get() == &print)
        moved = std::move(m_print);
    else if (m_again.get() == &print)
        moved = std::move(m_again);
    const auto followed = std::find_if(m_followed.begin(), m_followed.end(),
        [&](const std::unique_ptr<Print> &each) { return each.get() == &print; });
    if (followed != m_followed.end()) {
        moved = std::move(*followed);
        m_followed.erase(followed);
    }
    if (moved && !moved->hasEnded() && moved->follows())
        m_followed.push_back(std::move(moved));
    keepOneReadyLater();
}

void SystemPrinterDevice::findPrinterThen(PrintStepDone done)
{
    abandonPrint(); // a look-up whose document never followed
    m_print = newPrint(std::move(done));
    runWithAProcess(*m_print);
}

void SystemPrinterDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (!m_print || !m_print->hasFoundThePrinter()) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    m_print->handOver(document, std::move(done));
}

void SystemPrinterDevice::abandonPrint()
{
    if (!m_print)
        return;
    m_print->abandon();
    m_print.reset();
    keepOneReadyLater();
}

void SystemPrinterDevice::offerDraft(const PrintedDocument &document)
{
    if (m_print)
        m_print->offerDraft(document);
}

void SystemPrinterDevice::letPrintFinish()
{
    if (!m_print)
        return;
    m_print->letFinish();
    m_print.reset();
}

void SystemPrinterDevice::askForPasswordsWith(PasswordPrompt prompt)
{
    m_common.passwords.askWith(std::move(prompt));
}

void SystemPrinterDevice::tellJobNewsWith(JobNewsArrived news)
{
    m_common.news = std::move(news);
}

bool SystemPrinterDevice::keepsDocumentOf(int job) const
{
    return m_common.kept && m_common.kept->job == job;
}

bool SystemPrinterDevice::printAgain(int job, PrintStepDone done)
{
    if (!keepsDocumentOf(job) || m_again)
        return false;
    m_again = newPrint(std::move(done));
    m_again->printAgain(*std::exchange(m_common.kept, std::nullopt));
    runWithAProcess(*m_again);
    return true;
}

} // namespace pelmora
