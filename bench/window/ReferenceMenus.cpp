/*
 * Builds the menu tree from plain Qt actions connected to nothing, so a reference window bears the
 * cost of the menus while choosing an entry runs no code behind it.
 */
#include "ReferenceMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace pelmora::bench {

void addMenuBarLikePelmoras(QMainWindow &window)
{
    // menuBar() creates the bar on first use, so the window needs none beforehand.
    QMenuBar &bar = *window.menuBar();
    QMenu *program = bar.addMenu(QStringLiteral("Pelmora"));
    QMenu *options = program->addMenu(QStringLiteral("Printing Options"));
    QAction *off = options->addAction(QStringLiteral("Printing Off"));
    off->setCheckable(true);
    off->setChecked(true);
    options->addAction(QStringLiteral("Printing On"))->setCheckable(true);
    program->addSeparator();
    program->addAction(QStringLiteral("E&xit"));
    bar.addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("&About Pelmora"));
}

} // namespace pelmora::bench
