/*
 * Stands in for a run with plain labels: run() locks the inputs, draws each game, puts its caption
 * in a label on the window's central widget and keeps the pointer in m_lines. clear() deletes
 * those labels and unlocks the inputs, so it belongs between two runs, or the second run's labels
 * land on top of the first's.
 */
#include "FloorRun.h"

#include "DrawGame.h"
#include "GameRule.h"
#include "ResultText.h"

#include <QLabel>
#include <QMainWindow>

namespace pelmora::bench {

namespace {

// The board's places at 96 dpi: 15 twips a pixel.
constexpr int firstLeft = 1560 / 15;
constexpr int secondLeft = 5520 / 15;
constexpr int firstTop = 720 / 15;
constexpr int pitch = 480 / 15;
constexpr int height = 375 / 15;

QRect placeOf(const GameRule &rule, int index)
{
    // Without a width of its own a line gets 3735 / 15 = 249 pixels. In two columns, index 12
    // falls in the second at left 368, top 48 + 32 * 2 = 112.
    const int width = int(rule.lineZeroWidth.value_or(3735.0F)) / 15;
    const bool second = rule.arrangement == BoardArrangement::TwoColumnsOfTen && index >= 10;
    return { second ? secondLeft : firstLeft, firstTop + pitch * (index % 10), width, height };
}

} // namespace

// The cast is unchecked: the window must be a QMainWindow whose central widget is already set, and
// both must outlive this object.
FloorRun::FloorRun(QWidget &window)
    : m_window(window)
    , m_clientArea(*static_cast<QMainWindow &>(window).centralWidget())
{
}

FloorRun::~FloorRun() = default;

QWidget &FloorRun::control(const char *name) const
{
    auto *found = m_window.findChild<QWidget *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no control named %s", name);
    return *found;
}

void FloorRun::measureEntriesIn(const QFont &font)
{
    m_entryMetrics.emplace(font);
}

void FloorRun::stopMeasuringEntries()
{
    // Ends the measuring only; the sum in m_measuredWidth stays and later measures add to it.
    m_entryMetrics.reset();
}

void FloorRun::setInputsEnabled(bool enabled)
{
    for (const char *name :
        { "opt6", "opt5", "Opt4", "opt3", "opt10", "hsbHowMany", "cmdDoQuickPick" })
        control(name).setEnabled(enabled);
}

void FloorRun::run(GameKind kind, int games)
{
    setInputsEnabled(false);
    control("cmdPrint").setEnabled(false);
    const GameRule &rule = ruleFor(kind);
    for (int index = 0; index < games; ++index) {
        const DrawnGame numbers = drawGame(kind, m_random);
        auto *line
            = new QLabel(QString::fromStdString(resultCaption(kind, numbers)), &m_clientArea);
        line->setFrameShape(QFrame::Box);
        line->setAutoFillBackground(true);
        line->setGeometry(placeOf(rule, index));
        // A child added to a parent already on screen stays hidden until it is shown.
        line->show();
        m_lines.append(line);
        if (m_entryMetrics) {
            for (const PrintItem &item : printedEntry(kind, std::int16_t(index + 1), numbers))
                m_measuredWidth
                    += m_entryMetrics->horizontalAdvance(QString::fromStdString(item.text));
        }
    }
    control("cmdClear").setEnabled(true);
}

void FloorRun::clear()
{
    control("cmdClear").setEnabled(false);
    qDeleteAll(m_lines);
    // The pointers dangle once the labels are deleted, so the list is emptied before another run
    // appends to it.
    m_lines.clear();
    setInputsEnabled(true);
}

} // namespace pelmora::bench
