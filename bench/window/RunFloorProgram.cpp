// The floor of a run, as a program to measure from outside like Pelmora itself
// (pelmora_bench_drive runs): Pelmora's window, started as app/main.cpp starts it, whose Do Quick
// Picks and Clear do what FloorRun does instead of their own handlers. Every other control, the
// menus and Printing On among them, is Pelmora's own; with printing on, a run measures each item
// of its printed entries once in the printer font.

#include "ClockRandomSource.h"
#include "FloorRun.h"
#include "FrmLotto.h"
#include "GameRule.h"
#include "PrinterFont.h"
#include "SystemPrinterDevice.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cstdio>
#include <optional>

namespace {

template<typename Control>
Control &control(const QWidget &window, const char *name)
{
    auto *found = window.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no control named %s", name);
    return *found;
}

pelmora::GameKind chosenGame(const QWidget &window)
{
    for (const pelmora::GameKind kind : { pelmora::GameKind::Lotto, pelmora::GameKind::Take5,
             pelmora::GameKind::Win4, pelmora::GameKind::Numbers, pelmora::GameKind::Pick10 }) {
        const std::string name(pelmora::ruleFor(kind).optionButton);
        if (control<QRadioButton>(window, name.c_str()).isChecked())
            return kind;
    }
    qFatal("no game is chosen");
}

// Do Quick Picks and Clear of the window, taken over by the floor.
class FloorButtons {
public:
    explicit FloorButtons(QWidget &window)
        : m_window(window)
        , m_floor(window)
    {
        auto &run = control<QPushButton>(window, "cmdDoQuickPick");
        auto &clear = control<QPushButton>(window, "cmdClear");
        QObject::disconnect(&run, &QPushButton::clicked, &window, nullptr);
        QObject::disconnect(&clear, &QPushButton::clicked, &window, nullptr);
        QObject::connect(&run, &QPushButton::clicked, &window, [this] { doQuickPicks(); });
        QObject::connect(&clear, &QPushButton::clicked, &window, [this] { m_floor.clear(); });
    }

    double measuredWidth() const { return m_floor.measuredWidth(); }

private:
    void doQuickPicks()
    {
        if (control<QAction>(m_window, "mnuPrintOn").isChecked()) {
            if (!m_printerFont)
                m_printerFont = pelmora::printerFont();
            m_floor.measureEntriesIn(*m_printerFont);
        } else {
            m_floor.stopMeasuringEntries();
        }
        m_floor.run(chosenGame(m_window), control<QScrollBar>(m_window, "hsbHowMany").value());
    }

    QWidget &m_window;
    pelmora::bench::FloorRun m_floor;
    std::optional<QFont> m_printerFont;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.pelmora"));

    pelmora::ClockRandomSource random;
    pelmora::SystemPrinterDevice printer;
    pelmora::FrmLotto window(random, printer);
    FloorButtons floor(window);
    window.show();
    const int status = QApplication::exec();
    std::printf("measured %.0f\n", floor.measuredWidth());
    return status;
}
