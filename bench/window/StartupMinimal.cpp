// The least a Qt Widgets program does to show a window of Pelmora's size (632 x 431 pixels,
// menu bar included): a main window with Pelmora's menu bar and nothing else. Ends once the
// window has painted the first frame.

#include "FirstFrame.h"
#include "ReferenceMenus.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora-minimal"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    pelmora::bench::markStep("application");

    QMainWindow window;
    pelmora::bench::addMenuBarLikePelmoras(window);
    window.setFixedSize(632, 431);
    pelmora::bench::markStep("window");
    pelmora::bench::reportFirstFrameAndQuit(window);
    window.show();
    pelmora::bench::markStep("shown");
    return QApplication::exec();
}
