#include "EventLoopWatch.h"

#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaEnum>

#include <cstring>

#include <time.h>

// Under callgrind, each event of an open stretch is counted apart (bench/print-pause.sh).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace pelmora::bench {

namespace {

QtMessageHandler earlierHandler = nullptr;
QString *notesOfTheEvent = nullptr;

// Events that take this long are listed with the Print's pauses.
constexpr double longEventMs = 0.5;

void keepPrintLogLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (notesOfTheEvent && context.category
        && std::strcmp(context.category, "pelmora.print") == 0) {
        notesOfTheEvent->append(QStringLiteral(" [%1]").arg(text.left(60)));
        return;
    }
    if (earlierHandler)
        earlierHandler(type, context, text);
}

// The window thread's own processor time, and how long it waited, ready to run, for a processor
// (the scheduler's figure).
struct ThreadUse {
    double cpuMs = 0;
    double waitedForProcessorMs = 0;
};

ThreadUse threadUse()
{
    ThreadUse use;
    timespec cpu {};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        use.cpuMs = double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
    // Its second field: the time on a run queue, in nanoseconds.
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (schedstat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = schedstat.readAll().simplified().split(' ');
        if (fields.size() >= 2)
            use.waitedForProcessorMs = fields[1].toDouble() / 1e6;
    }
    return use;
}

QString nameOf(QEvent::Type type, const char *receiverClass)
{
    const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    const QString event
        = typeName ? QString::fromLatin1(typeName) : QStringLiteral("event %1").arg(int(type));
    return QStringLiteral("%1 to %2").arg(event, QString::fromLatin1(receiverClass));
}

} // namespace

EventLoopWatch::EventLoopWatch(int &argc, char **argv)
    : QApplication(argc, argv)
{
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    m_ticker.start(1);
    m_countInstructions = RUNNING_ON_VALGRIND != 0;
}

double EventLoopWatch::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e6;
}

void EventLoopWatch::open()
{
    m_pauses = {};
    ++m_stretch;
    m_repaints = 0;
    m_open = true;
    m_openedAt = now();
}

LoopPauses EventLoopWatch::close()
{
    m_open = false;
    return m_pauses;
}

double EventLoopWatch::msSinceOpened() const
{
    return now() - m_openedAt;
}

void EventLoopWatch::noteLogLines()
{
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.print=true"));
    earlierHandler = qInstallMessageHandler(keepPrintLogLines);
}

bool EventLoopWatch::notify(QObject *receiver, QEvent *event)
{
    if (m_depth > 0) {
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }
    // The receiver or the event may be gone once it has been handled.
    const QEvent::Type type = event->type();
    const char *receiverClass = receiver->metaObject()->className();
    m_step.clear();
    m_notes.clear();
    notesOfTheEvent = &m_notes;
    const bool wasOpen = m_open;
    const bool counted = m_countInstructions && wasOpen && receiver != &m_ticker;
    const bool hadHappened = !m_happened || m_happened();
    // The ticks are the watch's own: they are not read about, only counted between.
    const ThreadUse usedBefore = wasOpen && receiver != &m_ticker ? threadUse() : ThreadUse {};
    const double began = now();
    if (counted)
        CALLGRIND_TOGGLE_COLLECT;
    ++m_depth;
    const bool handled = QApplication::notify(receiver, event);
    --m_depth;
    if (counted)
        CALLGRIND_TOGGLE_COLLECT;
    const double took = now() - began;
    notesOfTheEvent = nullptr;
    // Only events of an open stretch, from their start to their end, are kept.
    if (!wasOpen || !m_open)
        return handled;
    // The repaints of a stretch by their order: the first after Print pressed is not the last.
    QString name = nameOf(type, receiverClass);
    if (type == QEvent::UpdateRequest)
        name += QStringLiteral(" #%1").arg(++m_repaints);
    if (!hadHappened && m_step.isEmpty() && m_happened())
        m_step = m_happenedStep;
    if (counted) {
        const QByteArray dumpName = QStringLiteral("%1 at %2 ms: %3")
                                        .arg(m_stretch)
                                        .arg(began - m_openedAt, 0, 'f', 1)
                                        .arg(m_step.isEmpty() ? name : m_step)
                                        .toUtf8();
        CALLGRIND_DUMP_STATS_AT(dumpName.constData());
    }
    if (took >= longEventMs && receiver != &m_ticker) {
        const ThreadUse usedAfter = threadUse();
        m_pauses.longEvents.append(
            QStringLiteral("%1 ms (cpu %2, runqueue %3) at %4: %5")
                .arg(took, 0, 'f', 2)
                .arg(usedAfter.cpuMs - usedBefore.cpuMs, 0, 'f', 2)
                .arg(usedAfter.waitedForProcessorMs - usedBefore.waitedForProcessorMs, 0, 'f', 2)
                .arg(began - m_openedAt, 0, 'f', 1)
                .arg((m_step.isEmpty() ? name : m_step) + m_notes));
    }
    if (took > m_longestSinceTick) {
        m_longestSinceTick = took;
        m_longestSinceTickName = (m_step.isEmpty() ? name : m_step) + m_notes;
        if (took > m_pauses.longestEventMs) {
            m_pauses.longestEventMs = took;
            m_pauses.longestEvent = m_longestSinceTickName;
            m_pauses.longestEventAtMs = began - m_openedAt;
        }
    }
    return handled;
}

void EventLoopWatch::tick()
{
    const double at = now();
    const double gap = at - m_lastTick;
    m_lastTick = at;
    if (m_open && gap > m_pauses.longestGapMs) {
        m_pauses.longestGapMs = gap;
        m_pauses.longestGapEvent = m_longestSinceTickName;
    }
    m_longestSinceTick = 0;
    m_longestSinceTickName.clear();
    if (m_onTick)
        m_onTick();
}

} // namespace pelmora::bench
