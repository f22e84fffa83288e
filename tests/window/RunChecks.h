/*
 * Turns the window's state and a sent document into plain string lists, so a test can compare
 * controls, games or header lines by list equality.
 */
#pragma once

#include "PrintedLines.h"
#include "WindowFixture.h"

#include <QAction>
#include <QStringList>

namespace pelmora::test {

// The controls a run and Clear switch on and off, plus Exit, in window-definition terms.
inline const QStringList switchedControls { "opt6", "opt5", "Opt4", "opt3", "opt10", "hsbHowMany",
    "mnuPrintOn", "mnuPrintOff", "cmdDoQuickPick", "cmdPrint", "cmdClear", "cmdExit" };

// Keeps the order of switchedControls, in which enabledControls reports; list equality depends on
// it.
inline const QStringList readyForARun { "opt6", "opt5", "Opt4", "opt3", "opt10", "hsbHowMany",
    "mnuPrintOn", "mnuPrintOff", "cmdDoQuickPick", "cmdExit" };

inline QStringList enabledControls(WindowFixture &f)
{
    QStringList enabled;
    for (const QString &name : switchedControls) {
        const QByteArray latin = name.toLatin1();
        // The mnu names are QActions, not widgets, so the default QWidget lookup would end in
        // qFatal.
        const bool on = name.startsWith(QLatin1String("mnu"))
            ? f.control<QAction>(latin.constData()).isEnabled()
            : f.control(latin.constData()).isEnabled();
        if (on)
            enabled.append(name);
    }
    return enabled;
}

// The board's captions as a sent document would number them.
inline QStringList boardGames(WindowFixture &f)
{
    QStringList games;
    const auto lines = f.lines();
    // Bounded by lineCount, so an emptied board gives an empty list whatever labels still exist.
    for (qsizetype index = 0; index < f.window.resultBoard().lineCount(); ++index)
        games.append(QStringLiteral("%1: %2").arg(index + 1).arg(folded(lines[index]->text())));
    return games;
}

inline QStringList headerOf(const PrintedDocument &document)
{
    // printedGames starts at index 2, just past these; a shorter document simply gives fewer
    // lines.
    return printedLines(document).mid(0, 2);
}

inline const QStringList printedHeader { "Pelmora New Dari for Windows 95", "Good Luck !!!" };

} // namespace pelmora::test
