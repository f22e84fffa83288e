// Many Prints left waiting at a printer: the program's window (FrmLotto with the system printer,
// as app/main.cpp makes it) prints a 20-game Lotto run COUNT times (20 by default) to the default
// printer of the print server CUPS_SERVER names, each Print once the one before was handed over,
// while whoever started it looks at the window's process and its children from outside.
//
//   pelmora_bench_paused_prints [COUNT]
//
// It works in answer to lines on its standard input. Once the window is shown it writes
// "shown pid=PID" and waits; the first line starts the Prints, and once all are handed over it
// writes "handed_over=COUNT". Each later line is answered with "notices=N", the notices of
// waiting jobs the window shows. At the end of its input it ends.
#include "GameKind.h"
#include "WindowDriver.h"

#include "SystemPrinterDevice.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

class PausedPrints {
public:
    PausedPrints(pelmora::bench::WindowDriver &driver, int count)
        : m_driver(driver)
        , m_count(count)
        , m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&m_input, &QSocketNotifier::activated, [this] { readInput(); });
        std::printf("shown pid=%d\n", int(getpid()));
        std::fflush(stdout);
    }

private:
    void readInput()
    {
        char buffer[256];
        const ssize_t size = read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            QApplication::quit();
            return;
        }
        for (ssize_t at = 0; at < size; ++at) {
            if (buffer[at] == '\n')
                answerLine();
        }
    }

    void answerLine()
    {
        if (!m_started) {
            m_started = true;
            printNext();
            return;
        }
        std::printf("notices=%d\n", noticesShown());
        std::fflush(stdout);
    }

    static int noticesShown()
    {
        int shown = 0;
        for (const QWidget *widget : QApplication::topLevelWidgets())
            shown += widget->objectName() == QLatin1String("printNotice") && widget->isVisible();
        return shown;
    }

    void printNext()
    {
        if (m_printed == m_count) {
            std::printf("handed_over=%d\n", m_printed);
            std::fflush(stdout);
            return;
        }
        if (m_printed > 0)
            m_driver.clickClear();
        m_driver.clickDoQuickPicks();
        m_driver.clickPrint();
        ++m_printed;
        waitForTheHandOver();
    }

    void waitForTheHandOver()
    {
        QTimer::singleShot(2, [this] {
            if (const auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                std::fprintf(
                    stderr, "Print %d did not print: %s\n", m_printed, qUtf8Printable(box->text()));
                std::exit(1);
            }
            if (m_driver.printJob().isBeingSent())
                waitForTheHandOver();
            else
                printNext();
        });
    }

    pelmora::bench::WindowDriver &m_driver;
    const int m_count;
    QSocketNotifier m_input;
    bool m_started = false;
    int m_printed = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    pelmora::SystemPrinterDevice printer;
    pelmora::bench::WindowDriver driver(printer);
    driver.switchPrintingOn();
    driver.chooseGame(pelmora::GameKind::Lotto);
    driver.setGameCount(20);
    const PausedPrints prints(driver, count);
    return QApplication::exec();
}
