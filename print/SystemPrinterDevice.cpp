#include "SystemPrinterDevice.h"

#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"

#include <algorithm>
#include <utility>

#include <sys/wait.h>

namespace pelmora {

namespace {

// How long after the event that asked for it the ready print process is started.
constexpr std::chrono::milliseconds readyProcessDelay(100);

} // namespace

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_common(deadline, followingListener())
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
    for (const std::shared_ptr<Print> &print : std::exchange(m_prints, {}))
        print->letFinish();
}

void SystemPrinterDevice::prepare()
{
    m_common.page.measure();
    m_keepOneReady = true;
    keepOneReadyLater();
}

// Never inside the event that asked for it (printing turned on, a Print's end), nor while the
// window draws what that event changed: a new process loading its libraries takes processors the
// window and its display server would wait for. A tenth of a second later the window has drawn,
// and no user has pressed Print again yet.
void SystemPrinterDevice::keepOneReadyLater()
{
    if (m_keepOneReady && !m_ready)
        m_startReady.start(readyProcessDelay);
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

std::shared_ptr<Print> SystemPrinterDevice::newPrint()
{
    auto print = std::make_shared<Print>(
        ++m_printsStarted, m_common, [this](Print &moved) { printMoved(moved); });
    m_prints.push_back(print);
    return print;
}

// The Print begins with its process, begun with its deadline; one whose process could not be
// started ends at once, and tells why.
void SystemPrinterDevice::runWithAProcess(Print &print)
{
    QString whyNot;
    std::unique_ptr<PrintProcess> process = printProcess(whyNot);
    print.run(std::move(process), whyNot);
}

std::shared_ptr<DevicePrint> SystemPrinterDevice::startPrint()
{
    const std::shared_ptr<Print> print = newPrint();
    runWithAProcess(*print);
    return print;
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
    if (!process->start(whyNot))
        return nullptr;
    // One that has gone already is heard of as it ends: the Print tells how it ended.
    process->begin(m_common.deadline);
    return process;
}

// A Print that follows its job is kept while it does; one that has ended goes.
void SystemPrinterDevice::printMoved(Print &print)
{
    if (print.hasEnded())
        std::erase_if(
            m_prints, [&](const std::shared_ptr<Print> &each) { return each.get() == &print; });
    keepOneReadyLater();
}

// The follower's news of a job goes to its Print.
FollowingProcess::Listener SystemPrinterDevice::followingListener()
{
    const auto toThePrint = [this](auto tell) {
        return [this, tell](int key, const auto &...news) {
            if (Print *print = printNumbered(key))
                tell(*print, news...);
        };
    };
    return {
        .waits = toThePrint(
            [](Print &print, const protocol::Waiting &waiting) { print.jobWaits(waiting); }),
        .asks = toThePrint(
            [](Print &print, const PasswordQuestion &question) { print.askForPassword(question); }),
        .finished
        = toThePrint([](Print &print, const PrintFault &fault) { print.jobFinished(fault); }),
        .lost = toThePrint([](Print &print) { print.jobLost(); }),
    };
}

Print *SystemPrinterDevice::printNumbered(int id) const
{
    const auto found = std::find_if(m_prints.cbegin(), m_prints.cend(),
        [id](const std::shared_ptr<Print> &each) { return each->id() == id && each->follows(); });
    return found == m_prints.cend() ? nullptr : found->get();
}

int SystemPrinterDevice::followedJobs() const
{
    return int(std::count_if(m_prints.cbegin(), m_prints.cend(),
        [](const std::shared_ptr<Print> &each) { return each->follows(); }));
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
    const bool oneUnderWay = std::any_of(m_prints.cbegin(), m_prints.cend(),
        [](const std::shared_ptr<Print> &each) { return each->printsAgain(); });
    if (!keepsDocumentOf(job) || oneUnderWay)
        return false;
    const std::shared_ptr<Print> again = newPrint();
    again->printAgain(*std::exchange(m_common.kept, std::nullopt), std::move(done));
    runWithAProcess(*again);
    return true;
}

} // namespace pelmora
