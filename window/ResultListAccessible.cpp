/*
 * Presents the result board to a screen reader as a list whose items are the shown lines. Neither
 * class keeps state of its own: each answer is read from the ResultList when asked, so nothing
 * here needs refreshing when lines come or go. An item reaches that list through its widget's
 * parent and looks up its own index there.
 */
#include "ResultListAccessible.h"

#include "ResultList.h"

namespace pelmora {

ResultListAccessible::ResultListAccessible(ResultList &list)
    : QAccessibleWidget(&list, QAccessible::List)
{
}

const ResultList &ResultListAccessible::list() const
{
    return *static_cast<const ResultList *>(widget());
}

int ResultListAccessible::childCount() const
{
    return list().shownLines();
}

QAccessibleInterface *ResultListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return QAccessible::queryAccessibleInterface(
        const_cast<QWidget *>(&list().line(qint16(index))));
}

int ResultListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const qint16 index = list().indexOfLine(child->object());
    // The lookup also finds hidden elements, so an index past the shown lines becomes -1: with 3
    // lines shown, element 4 is no child.
    return index < childCount() ? index : -1;
}

QAccessibleInterface *ResultListAccessible::childAt(int x, int y) const
{
    for (int index = 0; index < childCount(); ++index) {
        QAccessibleInterface *line = child(index);
        if (line->rect().contains(x, y))
            return line;
    }
    return nullptr;
}

QAccessibleInterface *ResultListAccessible::focusChild() const
{
    return list().hasFocus() ? child(list().currentLine()) : nullptr;
}

QString ResultListAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return list().gamesAsRead();
    return QAccessibleWidget::text(t);
}

// Where the lines are, not the widget that holds them, which reaches under the other controls.
QRect ResultListAccessible::rect() const
{
    const QRect area = list().areaOfTheLines();
    if (area.isEmpty())
        return {};
    return { list().mapToGlobal(area.topLeft()), area.size() };
}

QAccessible::State ResultListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The list widget can stay visible while it has no lines, so an empty list is reported
    // invisible here.
    state.invisible = state.invisible || childCount() == 0;
    return state;
}

ResultLineAccessible::ResultLineAccessible(QWidget &line)
    : QAccessibleWidget(&line, QAccessible::ListItem)
{
}

const ResultList &ResultLineAccessible::list() const
{
    // The cast holds only while every line is a direct child of the ResultList.
    return *static_cast<const ResultList *>(widget()->parentWidget());
}

QString ResultLineAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return list().lineAsRead(list().indexOfLine(widget()));
    return QAccessibleWidget::text(t);
}

// The line is drawn disabled (it takes no input of its own), but is read as an item of the list
// that has the focus, not as something the user cannot reach.
QAccessible::State ResultLineAccessible::state() const
{
    // Starts from a blank state, not the base class's, which would report the line as disabled.
    QAccessible::State state;
    state.invisible = !widget()->isVisible();
    state.focusable = list().focusPolicy() != Qt::NoFocus;
    state.focused = list().hasFocus() && list().indexOfLine(widget()) == list().currentLine();
    return state;
}

QStringList ResultLineAccessible::actionNames() const
{
    return {};
}

} // namespace pelmora
