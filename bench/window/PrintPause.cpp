// The window's longest pause during a Print: the program's window (FrmLotto with the system
// printer, as app/main.cpp makes it) prints a 20-game Lotto run COUNT times to the default printer
// of the print server CUPS_SERVER names, each Print from Print pressed through the hand-over of
// its job and the following of the job after it, until the window has no print process left but
// the one it keeps ready for the next Print, once that one has greeted it (its start is in the
// Print's stretch; at most PAUSE_FOLLOW_MS after the hand-over, 10 s by default), and has shown the
// outcome (PAUSE_TAIL_MS more, 10 by default, for the repaint after it). For each Print it prints
// the longest time one event held the window's event loop (and which step that was), and the
// longest gap between the ticks of a precise 1 ms timer; then the median and the worst of each over
// the Prints after the first.
//
//   pelmora_bench_print_pause [COUNT] [--steps] [--floor]
//
// COUNT is 50 by default. --floor measures the floor of the pause instead: the same window and
// Prints with a printer that takes the document at once on the window's thread, without a print
// process or a print server, so that what is left is the window's own part of a Print (its
// handler and the repaints after it). --steps adds the print log's lines written during the longest
// event to its name (the logging costs a little time of its own). PELMORA_PRINT_PROGRAM names the
// print process to start when it is not beside this program.
#include "EventLoopWatch.h"
#include "GameKind.h"
#include "WindowDriver.h"

#include "RecordingPrinter.h"
#include "SystemPrinterDevice.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

using pelmora::bench::EventLoopWatch;
using pelmora::bench::LoopPauses;

struct PrintPauses {
    LoopPauses pauses;
    double printMs = 0; // Print pressed to the hand-over of its job
    double followedMs = 0; // Print pressed to the end of the window's last print process
};

// Whether the process has a child process running other than `ready` (the print process kept
// ready for the next Print, which runs as long as the window does): a print process sending or
// following a job, or one being readied that has not yet greeted the window.
bool hasPrintProcessesBeside(pid_t ready)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' '))
            if (!child.isEmpty() && child.toInt() != ready)
                return true;
    }
    return false;
}

// The longest a Print is followed after its hand-over before its stretch closes anyway
// (PAUSE_FOLLOW_MS, 10 s by default; 0 closes it at the hand-over).
double mostFollowedMs()
{
    const QByteArray set = qgetenv("PAUSE_FOLLOW_MS");
    return set.isEmpty() ? 10000.0 : set.toDouble();
}

double tailMs()
{
    const QByteArray set = qgetenv("PAUSE_TAIL_MS");
    return set.isEmpty() ? 10.0 : set.toDouble();
}

// Prints COUNT runs one after the other, each measured from its Print pressed.
class PrintRounds {
public:
    PrintRounds(EventLoopWatch &watch, pelmora::bench::WindowDriver &driver, int count,
        std::function<pid_t()> readyProcess)
        : m_watch(watch)
        , m_driver(driver)
        , m_count(count)
        , m_readyProcess(std::move(readyProcess))
    {
        m_watch.onTick([this] { ticked(); });
        m_watch.nameEventWhen([this] { return m_printing && !m_driver.printJob().isBeingSent(); },
            QStringLiteral("the outcome (the print process ended, the window told)"));
    }

    void start()
    {
        QTimer::singleShot(50, [this] {
            m_driver.clickDoQuickPicks();
            QTimer::singleShot(40, [this] { pressPrint(); });
        });
    }
    const std::vector<PrintPauses> &prints() const { return m_prints; }

private:
    void makeRun()
    {
        if (int(m_prints.size()) == m_count) {
            QApplication::quit();
            return;
        }
        m_driver.clickClear();
        m_driver.clickDoQuickPicks();
        // The run's repaint and the deletions after it are over before the Print.
        QTimer::singleShot(40, [this] { pressPrint(); });
    }

    // The stretch opens just before the event that presses Print, so that the event is in it.
    void pressPrint()
    {
        m_watch.open();
        QTimer::singleShot(0, [this] {
            m_watch.nameStep(QStringLiteral("Print pressed (its handler)"));
            m_printing = true;
            m_endedAt = -1;
            m_followedAt = -1;
            m_nextLook = 0;
            m_driver.clickPrint();
        });
    }

    void ticked()
    {
        if (!m_printing)
            return;
        if (QApplication::activeModalWidget()) {
            const auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            std::fprintf(stderr, "Print %zu did not print: %s\n", m_prints.size() + 1,
                box ? qUtf8Printable(box->text()) : "a dialog opened");
            std::exit(1);
        }
        const double now = m_watch.msSinceOpened();
        if (m_endedAt < 0 && !m_driver.printJob().isBeingSent())
            m_endedAt = now;
        if (m_endedAt < 0)
            return;
        // The children are looked for every 5 ms, so that the looking costs the loop little.
        if (m_followedAt < 0 && now >= m_nextLook) {
            m_nextLook = now + 5;
            if (!hasPrintProcessesBeside(m_readyProcess()) || now >= m_endedAt + m_mostFollowedMs)
                m_followedAt = now;
        }
        if (m_followedAt < 0 || now < m_followedAt + tailMs())
            return;
        m_printing = false;
        m_prints.push_back({ m_watch.close(), m_endedAt, m_followedAt });
        report(m_prints.size(), m_prints.back());
        QTimer::singleShot(20, [this] { makeRun(); });
    }

    static void report(std::size_t number, const PrintPauses &print)
    {
        std::printf("print=%zu event_ms=%.3f event_at_ms=%.2f gap_ms=%.3f print_ms=%.2f "
                    "followed_ms=%.2f event=\"%s\" gap_event=\"%s\" long=\"%s\"\n",
            number, print.pauses.longestEventMs, print.pauses.longestEventAtMs,
            print.pauses.longestGapMs, print.printMs, print.followedMs,
            qUtf8Printable(print.pauses.longestEvent), qUtf8Printable(print.pauses.longestGapEvent),
            qUtf8Printable(print.pauses.longEvents.join(QStringLiteral("; "))));
        std::fflush(stdout);
    }

    EventLoopWatch &m_watch;
    pelmora::bench::WindowDriver &m_driver;
    const int m_count;
    const std::function<pid_t()> m_readyProcess;
    const double m_mostFollowedMs = mostFollowedMs();
    bool m_printing = false;
    double m_endedAt = -1; // the hand-over, ms from Print pressed
    double m_followedAt = -1; // the last print process's end
    double m_nextLook = 0;
    std::vector<PrintPauses> m_prints;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median and the worst of the Prints after the first, which also loads what the first Print
// of a session loads.
void summarise(const std::vector<PrintPauses> &prints)
{
    if (prints.size() < 2)
        return;
    std::vector<double> events;
    std::vector<double> gaps;
    std::vector<double> ends;
    std::vector<double> followed;
    const PrintPauses *worst = &prints[1];
    for (std::size_t index = 1; index < prints.size(); ++index) {
        const PrintPauses &print = prints[index];
        events.push_back(print.pauses.longestEventMs);
        gaps.push_back(print.pauses.longestGapMs);
        ends.push_back(print.printMs);
        followed.push_back(print.followedMs);
        if (print.pauses.longestEventMs > worst->pauses.longestEventMs)
            worst = &print;
    }
    std::printf("first: event_ms=%.3f gap_ms=%.3f event=\"%s\"\n", prints[0].pauses.longestEventMs,
        prints[0].pauses.longestGapMs, qUtf8Printable(prints[0].pauses.longestEvent));
    std::printf("later %zu: event_ms median=%.3f worst=%.3f  gap_ms median=%.3f worst=%.3f  "
                "print_ms median=%.2f  followed_ms median=%.2f  worst event=\"%s\" (Print %td)\n",
        events.size(), medianOf(events), *std::max_element(events.begin(), events.end()),
        medianOf(gaps), *std::max_element(gaps.begin(), gaps.end()), medianOf(ends),
        medianOf(followed), qUtf8Printable(worst->pauses.longestEvent), worst - prints.data() + 1);
}

} // namespace

int main(int argc, char *argv[])
{
    EventLoopWatch watch(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--steps")))
        watch.noteLogLines();
    const int count = arguments.size() > 1 && !arguments[1].startsWith(QLatin1String("--"))
        ? arguments[1].toInt()
        : 50;
    // The floor: the same window whose printer takes the document at once, on the window's
    // thread (no print process, no print server): the window's own part of a Print.
    const bool floor = arguments.contains(QStringLiteral("--floor"));
    std::optional<pelmora::SystemPrinterDevice> systemPrinter;
    std::optional<pelmora::bench::RecordingPrinter> recordingPrinter;
    pelmora::PrintDevice &printer = floor
        ? static_cast<pelmora::PrintDevice &>(recordingPrinter.emplace())
        : systemPrinter.emplace();
    pelmora::bench::WindowDriver driver(printer);
    driver.switchPrintingOn();
    driver.chooseGame(pelmora::GameKind::Lotto);
    driver.setGameCount(20);
    PrintRounds rounds(watch, driver, count,
        [&] { return systemPrinter ? systemPrinter->readyProcess() : pid_t(-1); });
    rounds.start();
    QApplication::exec();
    summarise(rounds.prints());
    return int(rounds.prints().size()) == count ? 0 : 1;
}
