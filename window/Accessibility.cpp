#include "Accessibility.h"

#include "CountBox.h"
#include "GameChoiceGroup.h"
#include "GameCountAccessible.h"
#include "GameCountBar.h"
#include "ResultList.h"
#include "ResultListAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>

namespace pelmora {

namespace {

// A notice for a screen reader and nothing else: it has no size and draws nothing. Each time it
// is shown, a screen reader reads its name as a notification, after what it is saying.
class Announcement : public QWidget {
public:
    explicit Announcement(QWidget &parent)
        : QWidget(&parent)
    {
        setObjectName(QStringLiteral("announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
    }

    void announce(const QString &message)
    {
        hide();
        setAccessibleName(message);
        show();
    }
};

// The count box shows the count the scroll bar holds, and the scroll bar reads it: a review of
// the screen, which reads every object it finds on a row, would hear it twice.
class CountEchoAccessible : public QAccessibleWidget {
public:
    explicit CountEchoAccessible(QWidget &box)
        : QAccessibleWidget(&box, QAccessible::StaticText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

bool isBoardLine(const QObject *object)
{
    return qobject_cast<const QLabel *>(object) && qobject_cast<ResultList *>(object->parent());
}

// Qt's accessibility cache owns the interfaces made here.
QAccessibleInterface *accessibleRoleFor(const QString & /*className*/, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (qobject_cast<GameChoiceGroup *>(object))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (qobject_cast<CountBox *>(object))
        return new CountEchoAccessible(*widget);
    if (auto *bar = qobject_cast<GameCountBar *>(object))
        return new GameCountAccessible(*bar);
    if (auto *list = qobject_cast<ResultList *>(object))
        return new ResultListAccessible(*list);
    if (isBoardLine(object))
        return new ResultLineAccessible(*widget);
    if (dynamic_cast<Announcement *>(object))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRoleFor);
        return true;
    }();
    Q_UNUSED(installed)
}

namespace {

void announce(QWidget &window, const QString &message)
{
    Announcement *announcement = nullptr;
    for (QObject *child : window.children()) {
        if ((announcement = dynamic_cast<Announcement *>(child)))
            break;
    }
    if (!announcement)
        announcement = new Announcement(window);
    announcement->announce(message);
}

} // namespace

void announceSentToThePrinter(QWidget &window)
{
    announce(window,
        QCoreApplication::translate("pelmora::Announcement", "The games went to the printer."));
}

void announcePrintNotice(QWidget &window, const QString &text)
{
    announce(window, text);
}

void announceGamesCopied(QWidget &window)
{
    announce(window,
        QCoreApplication::translate(
            "pelmora::Announcement", "The games were copied to the clipboard."));
}

} // namespace pelmora
