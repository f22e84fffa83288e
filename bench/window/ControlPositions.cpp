// Prints where the controls that a printing session clicks stand in the program's window, one
// "name x y" line each: the centre, in pixels from the window's top-left corner. The window is
// the program's own, built with the same definition, so the positions hold for the program on
// the same display.

#include "ClockRandomSource.h"
#include "FrmLotto.h"
#include "RecordingPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <cstdio>

namespace {

void printCentre(const char *name, const QPoint &centre)
{
    std::printf("%s %d %d\n", name, centre.x(), centre.y());
}

void printControl(const QWidget &window, const char *name)
{
    const auto *control = window.findChild<QWidget *>(QString::fromLatin1(name));
    if (!control)
        qFatal("the window has no control named %s", name);
    printCentre(name, control->mapTo(&window, control->rect().center()));
}

void printMenuTitle(const QMainWindow &window, const char *name)
{
    const auto *menu = window.findChild<QMenu *>(QString::fromLatin1(name));
    if (!menu)
        qFatal("the window has no menu named %s", name);
    const QMenuBar &bar = *window.menuBar();
    printCentre(name, bar.mapTo(&window, bar.actionGeometry(menu->menuAction()).center()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    pelmora::ClockRandomSource random;
    pelmora::bench::RecordingPrinter printer;
    pelmora::FrmLotto window(random, printer);
    window.show();
    QCoreApplication::processEvents();
    for (const char *name :
        { "cmdDoQuickPick", "cmdPrint", "cmdClear", "hsbHowMany", "opt6", "opt10" })
        printControl(window, name);
    printMenuTitle(window, "mnuPelmora");
    return 0;
}
