#include "ClockRandomSource.h"
#include "FrmLotto.h"
#include "SystemPrinterDevice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    // Lets the desktop match the window to its installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.pelmora"));

    pelmora::ClockRandomSource random;
    pelmora::SystemPrinterDevice printer;
    pelmora::FrmLotto window(random, printer);
    window.show();
    return QApplication::exec();
}
