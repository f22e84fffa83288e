#pragma once

#include "ClockRandomSource.h"
#include "GameKind.h"

#include <QFontMetricsF>
#include <QList>

#include <memory>
#include <optional>

class QLabel;
class QWidget;

namespace pelmora::bench {

// The floor of a run in the program's own window: what any program must do to show a run's
// games there, the plainest way Qt offers. It disables the controls a run disables, draws the
// games with the engine as the run does, and shows each caption in a plain bordered QLabel at
// the line's place; Clear removes the labels and enables the controls again. No focus step, no
// board model, nothing for a screen reader beyond what Qt does for every label. Once told to
// measure entries, a run also measures each item of each game's printed entry once in that font,
// which is the least a printed run needs.
class FloorRun {
public:
    explicit FloorRun(QWidget &window);
    ~FloorRun();

    void measureEntriesIn(const QFont &font);
    void stopMeasuringEntries();
    // The sum of every width measured, so that no measure can be left out.
    double measuredWidth() const { return m_measuredWidth; }

    void run(GameKind kind, int games);
    void clear();

private:
    void setInputsEnabled(bool enabled);
    QWidget &control(const char *name) const;

    QWidget &m_window;
    QWidget &m_clientArea;
    ClockRandomSource m_random;
    QList<QLabel *> m_lines; // owned by the client area
    std::optional<QFontMetricsF> m_entryMetrics;
    double m_measuredWidth = 0;
};

} // namespace pelmora::bench
