#pragma once

#include "ClockRandomSource.h"
#include "FrmLotto.h"
#include "GameKind.h"
#include "PrintDevice.h"

#include <QString>

namespace pelmora::bench {

// The program's window with the production random source and the given print device, shown,
// and worked through its controls as a user would: found by objectName, clicked.
class WindowDriver {
public:
    explicit WindowDriver(PrintDevice &printer);

    void switchPrintingOn();
    void chooseGame(GameKind kind);
    void setGameCount(int count);

    void clickDoQuickPicks() { click("cmdDoQuickPick"); }
    void clickClear() { click("cmdClear"); }
    void clickPrint() { click("cmdPrint"); }
    // Lets the window repaint and delete what it has let go.
    void settle();

    int linesShown() const;
    const PrintJob &printJob() const { return m_window.printJob(); }
    QWidget &window() { return m_window; }

private:
    void click(const char *name);
    template<typename Control>
    Control &control(const QString &name) const;

    ClockRandomSource m_random;
    FrmLotto m_window;
};

} // namespace pelmora::bench
