// What the system printer does once a Print's job has been handed over: the job followed until it
// has printed, its news told, password questions asked one at a time, the kept document printed
// again.
#include "SystemPrinterDevice.h"

#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"
#include "Secret.h"

#include <array>
#include <utility>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;

// The question as the password dialog shows it: the server named in the user's words.
PasswordQuestion questionForTheUser(PasswordQuestion question)
{
    question.server = faultWords::serverName(question.server, question.port);
    return question;
}

// Why a followed job waits, as the print process names it (PrintProtocol.h); a word this side does
// not know is a stop in the server's own words.
JobWait waitOf(const QByteArray &word)
{
    static constexpr std::array words {
        std::pair { "held-for-release", JobWait::HeldForRelease },
        std::pair { "paused", JobWait::Paused },
        std::pair { "out-of-paper", JobWait::OutOfPaper },
        std::pair { "paper-jam", JobWait::PaperJam },
        std::pair { "door-open", JobWait::DoorOpen },
        std::pair { "out-of-toner", JobWait::OutOfToner },
        std::pair { "offline", JobWait::Offline },
        std::pair { "connecting", JobWait::Connecting },
    };
    for (const auto &[each, why] : words)
        if (word == each)
            return why;
    return JobWait::Stopped;
}

} // namespace

void SystemPrinterDevice::tellJobNewsWith(JobNewsArrived news)
{
    m_news = std::move(news);
}

bool SystemPrinterDevice::keepsDocumentOf(int job) const
{
    return m_kept && m_kept->job == job;
}

// A Print of its own, beside any other under way: the kept document goes as it went before, once
// the process has found the printer.
bool SystemPrinterDevice::printAgain(int job, PrintStepDone done)
{
    if (!keepsDocumentOf(job) || m_again)
        return false;
    QString whyNot;
    m_again = startPrint(std::move(done), whyNot);
    m_again->again = std::exchange(m_kept, std::nullopt);
    if (!m_again->process)
        endPrint(
            *m_again, faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
    return true;
}

void SystemPrinterDevice::sendTheKeptDocument(Print &print)
{
    std::optional<protocol::EarlierJob> earlier;
    if (print.again->earlier)
        earlier = protocol::EarlierJob { *print.again->earlier, true };
    print.lines = print.again->lines;
    print.handedOver = print.process->handOver(print.lines, earlier);
}

// The user's time to answer is not the server's: the deadline stops meanwhile, here and in the
// print process. A question asked while the user answers another waits its turn.
void SystemPrinterDevice::askForPassword(Print &print, const PasswordQuestion &question)
{
    if (print.deadline.isActive()) {
        print.deadlineLeft = std::chrono::milliseconds(print.deadline.remainingTime());
        print.deadline.stop();
    }
    if (m_askingForAPassword || !m_questions.isEmpty()) {
        m_questions.append({ print.id, question });
        return;
    }
    answerPassword(print, question);
}

void SystemPrinterDevice::askTheNextPasswordQuestion()
{
    while (!m_askingForAPassword && !m_questions.isEmpty()) {
        const auto [id, question] = m_questions.takeFirst();
        if (Print *print = printNumbered(id))
            answerPassword(*print, question);
    }
}

void SystemPrinterDevice::answerPassword(Print &print, const PasswordQuestion &question)
{
    const int id = print.id;
    std::optional<PasswordAnswer> answer;
    m_askingForAPassword = true;
    if (m_passwordPrompt)
        answer = m_passwordPrompt(questionForTheUser(question));
    m_askingForAPassword = false;
    if (!m_questions.isEmpty())
        m_nextQuestion.start(0);
    Print *asking = printNumbered(id);
    if (!asking || !asking->process) {
        if (answer)
            wipe(answer->password);
        return; // the Print ended while the user answered
    }
    if (answer) {
        protocol::FromWindow given = protocol::PasswordGiven { *answer };
        asking->process->send(given);
        // The copies share the password's buffer: wiping one wipes them all.
        wipe(std::get<protocol::PasswordGiven>(given).password);
        wipe(answer->password);
    } else {
        asking->process->send(protocol::NoPassword {});
    }
    if (!asking->following && asking->deadlineLeft.count() >= 0) {
        asking->deadline.start(std::exchange(asking->deadlineLeft, std::chrono::milliseconds(-1)));
        asking->heardAt = std::chrono::steady_clock::now(); // the process too waited for the user
    }
}

// The server holds the job whole: the Print has ended for its caller, and its process follows the
// job, with no deadline.
void SystemPrinterDevice::followTheJob(Print &print)
{
    print.deadline.stop();
    print.following = true;
    // Only the last job handed over keeps its document: a followed job holds none of its own.
    m_kept
        = KeptDocument { .job = print.id, .lines = std::exchange(print.lines, {}), .earlier = {} };
    print.document = {};
    const PrintStepDone done = std::exchange(print.waiting, nullptr);
    qCInfo(lcPrint) << "Print" << print.id << "handed over; its job is followed";
    m_followed.push_back(takeOut(print));
    keepOneReadyLater();
    if (done)
        done({});
}

void SystemPrinterDevice::jobWaits(Print &print, protocol::Waiting waiting)
{
    if (waiting.printer.isEmpty())
        waiting.printer = print.printer.value_or(QString());
    qCInfo(lcPrint) << "The job of Print" << print.id << "waits:" << waiting.why << waiting.said;
    const JobWait why = waitOf(waiting.why);
    tellNews({ .kind = JobNews::Kind::Waiting,
        .job = print.id,
        .text = faultWords::jobWaiting(why, waiting.printer, waiting.said),
        .printer = waiting.printer,
        .why = why });
}

// The process ends by itself after its job's end.
void SystemPrinterDevice::jobFinished(Print &print, PrintFault fault)
{
    if (fault.printer.isEmpty())
        fault.printer = print.printer.value_or(QString());
    if (fault.server.isEmpty()) {
        fault.server = print.server;
        fault.port = print.port;
    }
    const int job = print.id;
    const bool kept = keepsDocumentOf(job);
    if (fault.none() && kept)
        m_kept.reset();
    qCInfo(lcPrint) << "The job of Print" << job << "finished:" << protocol::faultWord(fault.kind);
    print.process->release();
    takeOut(print).reset();
    if (fault.none())
        tellNews({ .kind = JobNews::Kind::Printed, .job = job });
    else
        tellNews({ .kind = JobNews::Kind::Failed,
            .job = job,
            .text = faultWords::jobEnded(fault),
            .canPrintAgain = kept });
}

void SystemPrinterDevice::tellNews(const JobNews &news)
{
    if (m_news)
        m_news(news);
}

} // namespace pelmora
