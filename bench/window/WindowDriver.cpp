/*
 * Looks up each control by object name and works it through the widget's own click, trigger or
 * setValue, so whatever the window has connected runs before the call returns. Repaints and
 * deletions stay posted until settle(), which callers use between steps.
 */
#include "WindowDriver.h"

#include "GameRule.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace pelmora::bench {

WindowDriver::WindowDriver(PrintDevice &printer)
    : m_window(m_random, printer)
{
    m_window.show();
    settle();
}

template<typename Control>
Control &WindowDriver::control(const QString &name) const
{
    auto *found = m_window.findChild<Control *>(name);
    if (!found)
        qFatal("the window has no control named %s", qPrintable(name));
    return *found;
}

void WindowDriver::switchPrintingOn()
{
    control<QAction>(QStringLiteral("mnuPrintOn")).trigger();
}

void WindowDriver::chooseGame(GameKind kind)
{
    const std::string_view name = ruleFor(kind).optionButton;
    control<QRadioButton>(QString::fromUtf8(name.data(), qsizetype(name.size()))).click();
}

void WindowDriver::setGameCount(int count)
{
    control<QScrollBar>(QStringLiteral("hsbHowMany")).setValue(count);
}

void WindowDriver::click(const char *name)
{
    QPushButton &button = control<QPushButton>(QString::fromLatin1(name));
    // click() does nothing on a disabled button; stopping here keeps a run that never took place
    // from being measured.
    if (!button.isEnabled())
        qFatal("%s is disabled", name);
    button.click();
}

void WindowDriver::settle()
{
    // Outside a running event loop processEvents() leaves deferred deletions queued, so they are
    // sent by hand, and first, so that the repaint no longer includes the deleted widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int WindowDriver::linesShown() const
{
    return m_window.resultBoard().lineCount();
}

} // namespace pelmora::bench
