// Starts like the program (app/main.cpp) and ends once its window has painted the first frame.

#include "ClockRandomSource.h"
#include "FirstFrame.h"
#include "FrmLotto.h"
#include "SystemPrinterDevice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Pelmora"));
    pelmora::bench::markStep("application");

    pelmora::ClockRandomSource random;
    pelmora::SystemPrinterDevice printer;
    // Each mark closes one step: the random source and printer device are counted here, apart from
    // the window built from them.
    pelmora::bench::markStep("printer");
    // Declared after the two objects it is given, so it is destroyed before them.
    pelmora::FrmLotto window(random, printer);
    pelmora::bench::markStep("window");
    // Set up ahead of show(), so the first paint cannot come before it.
    pelmora::bench::reportFirstFrameAndQuit(window);
    window.show();
    pelmora::bench::markStep("shown");
    return QApplication::exec();
}
