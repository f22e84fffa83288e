// The minimal program with one result line in the window's face: the least a window that shows
// text costs, font set-up and glyphs included. A reference for Pelmora's start-up.

#include "FirstFrame.h"
#include "ReferenceMenus.h"
#include "WindowFont.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora-one-line"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    pelmora::bench::markStep("application");

    QMainWindow window;
    pelmora::bench::addMenuBarLikePelmoras(window);
    window.setFixedSize(632, 431);
    auto *line
        = new QLabel(QStringLiteral(" 12  -  34  -  45  -  51  -  53  -  54  S  7"), &window);
    line->setFont(pelmora::windowFont());
    line->setGeometry(104, 48, 249, 25);
    pelmora::bench::markStep("window");
    pelmora::bench::reportFirstFrameAndQuit(window);
    window.show();
    pelmora::bench::markStep("shown");
    return QApplication::exec();
}
