#include "FirstFrame.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace pelmora::bench {

namespace {

double millisecondsSinceLaunch()
{
    bool ok = false;
    const double launchedAt = qEnvironmentVariable("PELMORA_BENCH_LAUNCHED_AT").toDouble(&ok);
    if (!ok)
        return -1.0;
    const std::chrono::duration<double> now = std::chrono::system_clock::now().time_since_epoch();
    return (now.count() - launchedAt) * 1000.0;
}

std::vector<std::pair<const char *, double>> &steps()
{
    static std::vector<std::pair<const char *, double>> marked;
    return marked;
}

// Watches the window for its first paint. Qt paints the whole window and hands the frame to the
// display in one go, so a zero timer started there fires once the frame is out.
class FirstFrameWatch final : public QObject {
public:
    explicit FirstFrameWatch(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, &FirstFrameWatch::report);
        }
        return false;
    }

private:
    void report()
    {
        std::printf("first_frame_ms=%.3f peak_rss_kib=%lld width=%d height=%d",
            millisecondsSinceLaunch(), peakResidentKiB(), m_window.frameGeometry().width(),
            m_window.frameGeometry().height());
        for (const auto &[name, milliseconds] : steps())
            std::printf(" %s_ms=%.3f", name, milliseconds);
        std::printf("\n");
        std::fflush(stdout);
        // Counted in instructions, the program ends at once: what it does after its first
        // frame is not start-up.
        if (qEnvironmentVariableIsSet("PELMORA_BENCH_EXIT_AT_FRAME"))
            std::_Exit(0);
        // Measured from outside, the program stays until it is ended.
        if (!qEnvironmentVariableIsSet("PELMORA_BENCH_STAY_OPEN"))
            QCoreApplication::exit(0);
    }

    QWidget &m_window;
    bool m_seen = false;
};

} // namespace

void markStep(const char *name)
{
    steps().emplace_back(name, millisecondsSinceLaunch());
}

void reportFirstFrameAndQuit(QWidget &window)
{
    new FirstFrameWatch(window);
}

} // namespace pelmora::bench
