#include "MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>

namespace pelmora {

namespace {

// The style the application runs, with Alt alone moving to the menu bar.
class AltReachesTheMenuBar : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A style made by the program rather than loaded by name cannot be copied: its menu bar is left
// as it is.
void letAltReachTheMenuBar(QMenuBar &bar)
{
    const QStyle &style = *bar.style();
    if (style.styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, &bar))
        return;
    QStyle *sameLook = QStyleFactory::create(style.name());
    if (!sameLook)
        return;
    auto *withAlt = new AltReachesTheMenuBar(sameLook);
    withAlt->setParent(&bar);
    bar.setStyle(withAlt);
}

void openTheFirstMenu(QMenuBar &bar)
{
    for (QAction *title : bar.actions()) {
        if (title->isVisible() && title->isEnabled()) {
            bar.setActiveAction(title);
            return;
        }
    }
}

} // namespace

void reachTheMenusByKeyboard(QMainWindow &window)
{
    QMenuBar &bar = *window.menuBar();
    letAltReachTheMenuBar(bar);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    QObject::connect(f10, &QShortcut::activated, &bar, [&bar] { openTheFirstMenu(bar); });
}

} // namespace pelmora
