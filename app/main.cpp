/*
 * Answers a command line that needs no window first, and otherwise opens the main window and runs
 * the event loop, whose result is the exit status.
 */
#include "ClockRandomSource.h"
#include "CommandLine.h"
#include "FrmLotto.h"
#include "SystemPrinterDevice.h"
#include "Translations.h"
#include "WindowLog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Set before the command line is answered, since --version prints this name and version.
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    // Tests whether a status is present, not its value: --help yields 0 and still ends here.
    if (const auto status = pelmora::answerBeforeTheWindowSystem(argc, argv))
        return *status;

    QApplication application(argc, argv);
    const pelmora::Translations translations(pelmora::programToInstallTree);
    // Lets the desktop match the window to its installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.pelmora"));
    qCInfo(pelmora::lcWindow, "Pelmora %s on Qt %s, platform plugin %s", PELMORA_VERSION,
        qVersion(), qUtf8Printable(QGuiApplication::platformName()));

    // Declared before the window, so both outlive it.
    pelmora::ClockRandomSource random;
    pelmora::SystemPrinterDevice printer;
    pelmora::FrmLotto window(random, printer);
    window.show();
    return QApplication::exec();
}
