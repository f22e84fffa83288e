#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace pelmora::bench {

// The longest time the event loop was held by one event, and the longest gap between the ticks
// of a 1 ms timer, over a stretch of time the caller opens and closes.
struct LoopPauses {
    double longestEventMs = 0; // one event's handling, from the dispatch to its return
    QString longestEvent; // which event that was: its step, or its type and receiver
    double longestEventAtMs = 0; // when it began, from the stretch's opening
    double longestGapMs = 0; // between two ticks: the event's handling and the loop's own work
    QString longestGapEvent; // the longest event handled within that gap
    // Every event of half a millisecond or more: its time, the window thread's processor time in
    // it and how long the thread waited in it, ready to run, for a processor, when it began,
    // what it was.
    QStringList longEvents;
};

// The program's application, which times every event it dispatches (not those sent from inside
// another event's handling: they are part of it), and a precise 1 ms timer on the window's
// thread whose ticks show how long the loop went without turning. Run under callgrind
// (--collect-atstart=no), it counts the instructions of each event of an open stretch apart, in
// a dump of its own named by the stretch's number, the event's time and its step.
class EventLoopWatch final : public QApplication {
public:
    EventLoopWatch(int &argc, char **argv);

    // Opens a stretch: the pauses are counted from now.
    void open();
    // Closes it and gives its pauses.
    LoopPauses close();
    double msSinceOpened() const;
    // Names the step the event being handled belongs to (else its type and receiver name it).
    void nameStep(const QString &step) { m_step = step; }
    // Names the event during which `happened` turns true (unless its step was named).
    void nameEventWhen(std::function<bool()> happened, const QString &step)
    {
        m_happened = std::move(happened);
        m_happenedStep = step;
    }
    // Called after every tick of the timer.
    void onTick(std::function<void()> tick) { m_onTick = std::move(tick); }
    // Adds the print log's lines to the name of the event they were written in.
    void noteLogLines();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void tick();
    double now() const;

    QElapsedTimer m_clock;
    QTimer m_ticker;
    std::function<void()> m_onTick;
    std::function<bool()> m_happened;
    QString m_happenedStep;
    int m_depth = 0;
    bool m_countInstructions = false; // under callgrind: each event of a stretch dumped apart
    int m_stretch = 0;
    int m_repaints = 0; // of the open stretch
    bool m_open = false;
    double m_openedAt = 0;
    double m_lastTick = 0;
    QString m_step;
    QString m_notes; // the print log's lines of the event being handled
    // The longest event since the last tick, for the gap that tick closes.
    double m_longestSinceTick = 0;
    QString m_longestSinceTickName;
    LoopPauses m_pauses;
};

} // namespace pelmora::bench
