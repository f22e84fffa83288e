// Starts a program on the X display and measures it from outside, as its user meets it: the
// first frame of its window, and for the program itself the clicks of a printing session with
// the time from each click to the window's next frame and from Print to the job's file.
//
//   pelmora_bench_drive startup [--report] PROGRAM
//       one line: frame_ms=<launch to first frame> peak_rss_kib=<VmHWM then>; with --report
//       followed by the program's own report line (a start-up harness of bench/window)
//   pelmora_bench_drive session PROGRAM CONTROLS JOBS RUNS
//       CONTROLS: "name x y" lines, the controls' centres in the window
//       (pelmora_bench_controls); JOBS: the folder where the print server's backend leaves each
//       job as job-N.<type>. Lines of sample=<name> frame_ms=<ms> [job_ms=<ms>]. After each
//       Print, the job the server received, the same bytes, goes to the default printer again
//       with lp, timed to its job's file (sample=<name>_floor job_ms=<ms>): what printing that
//       document from the command line costs; then with the program's print process run by hand
//       (pelmora-print FILE, beside PROGRAM), without the window (sample=<name>_requests
//       job_ms=<ms>).
//   pelmora_bench_drive against-lp PROGRAM CONTROLS JOBS ROUNDS
//       after one Print of a 20-game Lotto run (sample=print_first), ROUNDS rounds of a run and
//       four ways of printing its kind of document, in an order that turns by one each round:
//       Print (sample=print job_ms=<release to the job's file>), and the last Print's document
//       sent with `lp -o raw` (sample=lp_raw), with `lp` as the PDF it is (sample=lp_pdf) and
//       with the program's print process run by hand (sample=print_process); each line also
//       names its round and its place in the round (round=<n> turn=<0-3>).
//   pelmora_bench_drive password PROGRAM CONTROLS QUESTIONS ROUNDS
//       ROUNDS Prints of a run to a server that asks for a password: each from Print let go to
//       the password dialog mapped on the display, and from the server's question to it, the
//       question's time (seconds of CLOCK_MONOTONIC) the first line of QUESTIONS after the
//       click, as a proxy in front of the server writes them; then the password "secret" is
//       typed and the dialog closed. Lines of sample=password click_to_question_ms=<ms>
//       question_to_dialog_ms=<ms> click_to_dialog_ms=<ms>.
//   pelmora_bench_drive runs PROGRAM CONTROLS RUNS
//       RUNS runs of each kind with their Clear, no Print, each kind after one untimed run:
//       printing on, 20 Lotto games and 10 Pick 10 games, then printing off, the same; lines of
//       sample=<lotto20|pick10>_<on|off> frame_ms=<ms>. For the program and for the floor of a
//       run (pelmora_bench_run_floor) alike.
//
// The program runs with PELMORA_BENCH_LAUNCHED_AT (the launch, seconds since the epoch) and
// PELMORA_BENCH_STAY_OPEN set, which the start-up harnesses read and the program ignores; it is
// ended with SIGTERM once measured.

#include "XWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace pelmora::bench {

namespace {

using namespace std::chrono_literals;

double millisecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

Clock::duration quietTime()
{
    const char *value = std::getenv("QUIET_MS");
    return std::chrono::milliseconds(value ? std::atoi(value) : 150);
}

// A started program; ended with SIGTERM when it goes out of scope.
class Child {
public:
    Child(const std::string &program, bool reportOnPipe)
    {
        const double epoch
            = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        setenv("PELMORA_BENCH_LAUNCHED_AT", std::to_string(epoch).c_str(), 1);
        setenv("PELMORA_BENCH_STAY_OPEN", "1", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (reportOnPipe) {
            if (pipe(m_report) != 0)
                throw std::runtime_error("no pipe");
            posix_spawn_file_actions_adddup2(&actions, m_report[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, m_report[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        std::vector<char *> arguments { const_cast<char *>(program.c_str()), nullptr };
        launched = Clock::now();
        const int failed
            = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (reportOnPipe)
            close(m_report[1]);
        if (failed)
            throw std::runtime_error("cannot start " + program);
    }
    ~Child()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        if (m_report[0] >= 0)
            close(m_report[0]);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    long long peakResidentKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:"))
                return std::atoll(line.c_str() + 6);
        }
        return -1;
    }

    // The first line the program writes, waiting at most the timeout for it.
    std::string reportLine(Clock::duration timeout) const
    {
        std::string line;
        const Clock::time_point deadline = Clock::now() + timeout;
        char c = 0;
        while (Clock::now() < deadline) {
            pollfd report { m_report[0], POLLIN, 0 };
            if (poll(&report, 1, 50) <= 0)
                continue;
            if (read(m_report[0], &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        return line;
    }

    Clock::time_point launched;

private:
    pid_t m_pid = 0;
    int m_report[2] { -1, -1 };
};

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

int startup(const std::vector<std::string> &arguments)
{
    const bool report = arguments.size() > 1 && arguments[0] == "--report";
    const std::string &program = arguments.at(report ? 1 : 0);
    XWatch watch;
    const Child child(program, report);
    const auto frame = watch.waitForFirstFrame(10s);
    if (!frame)
        fail(program + " drew no window");
    std::printf("frame_ms=%.3f peak_rss_kib=%lld", millisecondsBetween(child.launched, *frame),
        child.peakResidentKiB());
    if (report)
        std::printf(" %s", child.reportLine(5s).c_str());
    std::printf("\n");
    return 0;
}

// The files the print server's backend leaves in a folder, as they appear.
class JobWatch {
public:
    explicit JobWatch(const std::string &folder)
        : m_folder(folder)
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0 || inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
            fail("cannot watch " + folder);
    }
    ~JobWatch() { close(m_fd); }
    JobWatch(const JobWatch &) = delete;
    JobWatch &operator=(const JobWatch &) = delete;

    int fileDescriptor() const { return m_fd; }
    // Whether a job file arrived since the last call.
    bool jobArrived()
    {
        alignas(inotify_event) char buffer[4096];
        bool arrived = false;
        for (;;) {
            const ssize_t size = read(m_fd, buffer, sizeof buffer);
            if (size <= 0)
                return arrived;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && std::string(event->name).starts_with("job-")) {
                    arrived = true;
                    m_lastJob = m_folder + "/" + event->name;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // The file of the job that arrived last.
    const std::string &lastJob() const { return m_lastJob; }

private:
    std::string m_folder;
    std::string m_lastJob;
    int m_fd;
};

// Waits for the next job's file at the print server.
Clock::time_point waitForJob(JobWatch &jobs, Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!jobs.jobArrived()) {
        if (Clock::now() > deadline)
            fail("no job reached the print server");
        pollfd wait { jobs.fileDescriptor(), POLLIN, 0 };
        poll(&wait, 1, 5);
    }
    return Clock::now();
}

// Starts a program, its output thrown away.
pid_t started(const std::vector<std::string> &command)
{
    std::vector<char *> arguments;
    for (const std::string &argument : command)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed
        = posix_spawnp(&pid, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        fail("cannot start " + command.front());
    return pid;
}

// Waits for a started program's end; false when it failed.
bool endedWell(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The floors of a Print: the same document printed with lp, and with the program's own print
// process run by hand (the program's requests, without the window). Each is timed from its
// start to the job's file at the print server.
class FloorPrint {
public:
    FloorPrint(JobWatch &jobs, std::string printProcess)
        : m_jobs(jobs)
        , m_printProcess(std::move(printProcess))
    {
    }
    ~FloorPrint()
    {
        for (const auto &[pid, command] : m_running) {
            if (!endedWell(pid))
                std::fprintf(stderr, "pelmora_bench_drive: %s failed\n", command.c_str());
        }
    }
    FloorPrint(const FloorPrint &) = delete;
    FloorPrint &operator=(const FloorPrint &) = delete;

    // lp, the print system's own client.
    double send(const std::string &document) { return timed({ "lp", "-s", document }); }
    // lp, the document passed to the printer as it is, without a filter.
    double sendRaw(const std::string &document)
    {
        return timed({ "lp", "-s", "-o", "raw", document });
    }
    // pelmora-print DOCUMENT.
    double sendAsTheProgramTalks(const std::string &document)
    {
        return timed({ m_printProcess, document });
    }

private:
    // From the command's start to its job's file. The command may still run then (the print
    // process follows its job on for seconds): it is left to end while the session goes on.
    double timed(const std::vector<std::string> &command)
    {
        m_jobs.jobArrived();
        const Clock::time_point start = Clock::now();
        const pid_t pid = started(command);
        const Clock::time_point job = waitForJob(m_jobs, 20s);
        m_running.emplace(pid, command.front() + " " + command.back());
        reapTheEnded();
        return millisecondsBetween(start, job);
    }

    // The commands that have ended since the last look; fails at one that failed.
    void reapTheEnded()
    {
        for (auto each = m_running.begin(); each != m_running.end();) {
            int status = 0;
            if (waitpid(each->first, &status, WNOHANG) != each->first) {
                ++each;
                continue;
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                fail(each->second + " failed");
            each = m_running.erase(each);
        }
    }

    JobWatch &m_jobs;
    std::string m_printProcess;
    std::map<pid_t, std::string> m_running; // commands started and not yet ended
};

using Controls = std::map<std::string, std::pair<int, int>>;

Controls readControls(const std::string &file)
{
    std::ifstream in(file);
    Controls controls;
    std::string name;
    int x = 0;
    int y = 0;
    while (in >> name >> x >> y)
        controls[name] = { x, y };
    if (controls.empty())
        fail("no controls in " + file);
    return controls;
}

// The session's clicks on the program's window, each one as a user makes it: the pointer goes to
// the control, the button goes down, and the click is timed from the moment it is let go.
class Session {
public:
    // Without jobs, the session does not print; the print process is the program's, run by
    // hand for a floor of its Prints.
    Session(XWatch &watch, Controls controls, JobWatch *jobs, std::string printProcess = {})
        : m_watch(watch)
        , m_controls(std::move(controls))
        , m_jobs(jobs)
        , m_printProcess(std::move(printProcess))
    {
    }

    void settle()
    {
        if (!m_watch.waitForQuiet(quietTime(), 10s))
            fail("the window kept drawing");
    }

    Clock::time_point pressAndRelease(const std::string &control)
    {
        const auto found = m_controls.find(control);
        if (found == m_controls.end())
            fail("no position for " + control);
        m_watch.moveTo(found->second.first, found->second.second);
        settle();
        m_watch.pressButton();
        settle();
        return m_watch.releaseButton();
    }

    void click(const std::string &control)
    {
        pressAndRelease(control);
        settle();
    }

    void type(const std::vector<std::string> &keys)
    {
        for (const std::string &key : keys) {
            m_watch.typeKey(key);
            settle();
        }
    }

    // Milliseconds from letting go to the last frame the window draws in answer: the click's
    // handler has returned and the window shows its result. (The button's own release can be
    // drawn before its handler runs, so the first frame tells nothing.)
    double timedClick(const std::string &control)
    {
        const Clock::time_point released = pressAndRelease(control);
        settle();
        return millisecondsToLastFrame(released);
    }

    // Milliseconds from letting go of Print to its last frame and to the job's file.
    std::pair<double, double> timedPrint()
    {
        m_jobs->jobArrived();
        const Clock::time_point released = pressAndRelease("cmdPrint");
        const Clock::time_point deadline = released + 20s;
        while (!m_jobs->jobArrived()) {
            if (Clock::now() > deadline)
                fail("no job reached the print server");
            m_watch.handlePendingEvents();
            pollfd waits[] { { m_watch.fileDescriptor(), POLLIN, 0 },
                { m_jobs->fileDescriptor(), POLLIN, 0 } };
            poll(waits, 2, 5);
        }
        const Clock::time_point job = Clock::now();
        settle();
        return { millisecondsToLastFrame(released), millisecondsBetween(released, job) };
    }

    // The floor of the Print made last: its job's document sent with lp as the PDF it is, or
    // raw, or with the program's print process run by hand.
    double lastPrintSentWith(const std::string &way)
    {
        if (!m_floor)
            m_floor.emplace(*m_jobs, m_printProcess);
        const std::string document = m_jobs->lastJob();
        const double ms = way == "lp_raw" ? m_floor->sendRaw(document)
            : way == "lp_pdf"             ? m_floor->send(document)
                                          : m_floor->sendAsTheProgramTalks(document);
        settle();
        return ms;
    }

    // Print let go, to the next other window mapped on the display; the moment it was let go
    // and the moment the window was mapped.
    std::pair<Clock::time_point, Clock::time_point> printUntilADialog()
    {
        m_watch.forgetOtherWindows();
        const Clock::time_point released = pressAndRelease("cmdPrint");
        const auto mapped = m_watch.waitForAnotherWindow(20s);
        if (!mapped)
            fail("no dialog opened after Print");
        return { released, *mapped };
    }

    void answerTheDialog(const std::vector<std::string> &keys)
    {
        m_watch.moveIntoTheOtherWindow();
        settle();
        for (const std::string &key : keys)
            m_watch.typeKey(key);
        if (!m_watch.waitUntilTheOtherWindowWent(10s))
            fail("the dialog stayed open");
        settle();
    }

    // The floor of the Print just made: its job's document sent again, in one request; then
    // the same document sent with the program's requests.
    std::pair<double, double> floorsOfLastPrint()
    {
        if (!m_floor)
            m_floor.emplace(*m_jobs, m_printProcess);
        const std::string document = m_jobs->lastJob();
        const double oneRequest = m_floor->send(document);
        settle();
        const double programsRequests = m_floor->sendAsTheProgramTalks(document);
        settle();
        return { oneRequest, programsRequests };
    }

private:
    double millisecondsToLastFrame(Clock::time_point released) const
    {
        if (m_watch.lastFrame() < released)
            fail("the window drew nothing in answer to a click");
        return millisecondsBetween(released, m_watch.lastFrame());
    }

    XWatch &m_watch;
    Controls m_controls;
    JobWatch *m_jobs;
    std::optional<FloorPrint> m_floor;
    std::string m_printProcess;
};

void report(const char *sample, double frame)
{
    std::printf("sample=%s frame_ms=%.3f\n", sample, frame);
    std::fflush(stdout);
}

void reportPrint(const char *sample, std::pair<double, double> print)
{
    std::printf("sample=%s frame_ms=%.3f job_ms=%.3f\n", sample, print.first, print.second);
    std::fflush(stdout);
}

// The menu Pelmora, then Printing Options and the one of its two items at the given place.
void choosePrinting(Session &session, bool on)
{
    session.click("mnuPelmora");
    if (on)
        session.type({ "Down", "Right", "Down", "Return" });
    else
        session.type({ "Down", "Right", "Return" });
}

void setMostGames(Session &session)
{
    session.click("hsbHowMany");
    session.type({ "End" });
}

// The program's print process: built beside the program, unless PELMORA_PRINT_PROGRAM names it
// (as the program reads it).
std::string printProcessBeside(const std::string &program)
{
    const char *named = std::getenv("PELMORA_PRINT_PROGRAM");
    return named && *named ? std::string(named)
                           : program.substr(0, program.rfind('/') + 1) + "pelmora-print";
}

// One run, its Print and Clear; with sample names for the run and the print.
void printedRun(Session &session, const char *runSample, const char *printSample)
{
    report(runSample, session.timedClick("cmdDoQuickPick"));
    reportPrint(printSample, session.timedPrint());
    const auto [oneRequest, programsRequests] = session.floorsOfLastPrint();
    std::printf("sample=%s_floor job_ms=%.3f\nsample=%s_requests job_ms=%.3f\n", printSample,
        oneRequest, printSample, programsRequests);
    std::fflush(stdout);
    session.click("cmdClear");
}

int session(const std::vector<std::string> &arguments)
{
    const std::string &program = arguments.at(0);
    XWatch watch;
    JobWatch jobs(arguments.at(2));
    const int runs = std::stoi(arguments.at(3));
    const Child child(program, false);
    if (!watch.waitForFirstFrame(10s))
        fail(program + " drew no window");
    Session session(watch, readControls(arguments.at(1)), &jobs, printProcessBeside(program));
    session.settle();

    choosePrinting(session, true);
    setMostGames(session);
    printedRun(session, "lotto20_on_first", "print_first");
    for (int run = 0; run < runs; ++run)
        printedRun(session, "lotto20_on", "print");
    session.click("opt10");
    for (int run = 0; run < runs; ++run)
        printedRun(session, "pick10_on", "print_pick10");
    session.click("opt6");
    setMostGames(session);
    choosePrinting(session, false);
    for (int run = 0; run < runs; ++run) {
        report("lotto20_off", session.timedClick("cmdDoQuickPick"));
        session.click("cmdClear");
    }
    return 0;
}

// Print against lp: a run, then its Print and the last Print's document by lp raw, by lp as a
// PDF and by the print process alone, each round starting one further along.
int againstLp(const std::vector<std::string> &arguments)
{
    const std::string &program = arguments.at(0);
    XWatch watch;
    JobWatch jobs(arguments.at(2));
    const int rounds = std::stoi(arguments.at(3));
    const Child child(program, false);
    if (!watch.waitForFirstFrame(10s))
        fail(program + " drew no window");
    Session session(watch, readControls(arguments.at(1)), &jobs, printProcessBeside(program));
    session.settle();
    choosePrinting(session, true);
    setMostGames(session);
    session.click("cmdDoQuickPick");
    reportPrint("print_first", session.timedPrint());
    session.click("cmdClear");
    static const std::vector<std::string> ways { "print", "lp_raw", "lp_pdf", "print_process" };
    for (int round = 0; round < rounds; ++round) {
        session.click("cmdDoQuickPick");
        for (std::size_t turn = 0; turn < ways.size(); ++turn) {
            const std::string &way = ways[(std::size_t(round) + turn) % ways.size()];
            const double ms
                = way == "print" ? session.timedPrint().second : session.lastPrintSentWith(way);
            std::printf("sample=%s job_ms=%.3f round=%d turn=%zu\n", way.c_str(), ms, round, turn);
            std::fflush(stdout);
        }
        session.click("cmdClear");
    }
    return 0;
}

// The first of the server's questions (seconds of the monotonic clock, one a line) asked at or
// after the moment given.
std::optional<Clock::time_point> questionAfter(const std::string &file, Clock::time_point after)
{
    std::ifstream in(file);
    double seconds = 0;
    while (in >> seconds) {
        const Clock::time_point asked(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
        if (asked >= after)
            return asked;
    }
    return std::nullopt;
}

// The password dialog's appearance after the server's question, Print after Print.
int password(const std::vector<std::string> &arguments)
{
    const std::string &program = arguments.at(0);
    const std::string &questions = arguments.at(2);
    XWatch watch;
    const int rounds = std::stoi(arguments.at(3));
    const Child child(program, false);
    if (!watch.waitForFirstFrame(10s))
        fail(program + " drew no window");
    Session session(watch, readControls(arguments.at(1)), nullptr);
    session.settle();
    choosePrinting(session, true);
    setMostGames(session);
    for (int round = 0; round < rounds; ++round) {
        session.click("cmdDoQuickPick");
        const auto [released, mapped] = session.printUntilADialog();
        const auto asked = questionAfter(questions, released);
        if (!asked)
            fail("the dialog opened, but no question of the server was seen");
        std::printf("sample=password click_to_question_ms=%.3f question_to_dialog_ms=%.3f "
                    "click_to_dialog_ms=%.3f\n",
            millisecondsBetween(released, *asked), millisecondsBetween(*asked, mapped),
            millisecondsBetween(released, mapped));
        std::fflush(stdout);
        session.answerTheDialog({ "s", "e", "c", "r", "e", "t", "Return" });
        session.click("cmdClear");
    }
    return 0;
}

// A timed run and its Clear, after one untimed run and Clear.
void runs(Session &session, const char *sample, int count)
{
    session.click("cmdDoQuickPick");
    session.click("cmdClear");
    for (int run = 0; run < count; ++run) {
        report(sample, session.timedClick("cmdDoQuickPick"));
        session.click("cmdClear");
    }
}

int runSession(const std::vector<std::string> &arguments)
{
    const std::string &program = arguments.at(0);
    XWatch watch;
    const int count = std::stoi(arguments.at(2));
    const Child child(program, false);
    if (!watch.waitForFirstFrame(10s))
        fail(program + " drew no window");
    Session session(watch, readControls(arguments.at(1)), nullptr);
    session.settle();

    choosePrinting(session, true);
    setMostGames(session);
    runs(session, "lotto20_on", count);
    session.click("opt10");
    runs(session, "pick10_on", count);
    choosePrinting(session, false);
    runs(session, "pick10_off", count);
    session.click("opt6");
    setMostGames(session);
    runs(session, "lotto20_off", count);
    return 0;
}

} // namespace

} // namespace pelmora::bench

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        if (arguments.size() >= 2 && arguments[0] == "startup")
            return pelmora::bench::startup({ arguments.begin() + 1, arguments.end() });
        if (arguments.size() == 5 && arguments[0] == "session")
            return pelmora::bench::session({ arguments.begin() + 1, arguments.end() });
        if (arguments.size() == 5 && arguments[0] == "against-lp")
            return pelmora::bench::againstLp({ arguments.begin() + 1, arguments.end() });
        if (arguments.size() == 5 && arguments[0] == "password")
            return pelmora::bench::password({ arguments.begin() + 1, arguments.end() });
        if (arguments.size() == 4 && arguments[0] == "runs")
            return pelmora::bench::runSession({ arguments.begin() + 1, arguments.end() });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "pelmora_bench_drive: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
        "usage: pelmora_bench_drive startup [--report] PROGRAM\n"
        "       pelmora_bench_drive session PROGRAM CONTROLS JOBS RUNS\n"
        "       pelmora_bench_drive against-lp PROGRAM CONTROLS JOBS ROUNDS\n"
        "       pelmora_bench_drive password PROGRAM CONTROLS QUESTIONS ROUNDS\n"
        "       pelmora_bench_drive runs PROGRAM CONTROLS RUNS\n");
    return 2;
}
