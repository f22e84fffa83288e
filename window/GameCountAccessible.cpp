/*
 * Presents a scroll bar to assistive technology both as a number and as a short read-only text.
 * Both are read from the live bar on each call, so no copy of the count is kept here that could go
 * stale. Qt reaches the two sets of methods through interface_cast, which hands out the matching
 * base of this object.
 */
#include "GameCountAccessible.h"

#include "GameCountBar.h"

namespace pelmora {

GameCountAccessible::GameCountAccessible(GameCountBar &bar)
    : QAccessibleWidget(&bar, QAccessible::ScrollBar)
{
}

GameCountBar &GameCountAccessible::bar() const
{
    // The constructor accepts only a GameCountBar, which makes this downcast valid as long as the
    // bar exists.
    return *static_cast<GameCountBar *>(widget());
}

QString GameCountAccessible::countAsRead() const
{
    return QString::number(bar().value());
}

void *GameCountAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the exact base must come before the conversion to void *, as each interface lies
    // at its own address inside the object.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString GameCountAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return countAsRead();
    return QAccessibleWidget::text(t);
}

QVariant GameCountAccessible::currentValue() const
{
    return bar().value();
}

void GameCountAccessible::setCurrentValue(const QVariant &value)
{
    // setValue holds the number between the bar's minimum and maximum; a value that does not
    // convert counts as 0.
    bar().setValue(value.toInt());
}

QVariant GameCountAccessible::maximumValue() const
{
    return bar().maximum();
}

QVariant GameCountAccessible::minimumValue() const
{
    return bar().minimum();
}

QVariant GameCountAccessible::minimumStepSize() const
{
    return bar().singleStep();
}

void GameCountAccessible::selection(int /*selectionIndex*/, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString GameCountAccessible::text(int startOffset, int endOffset) const
{
    const QString count = countAsRead();
    // A negative or too large end means the end of the text, and the start is then held between 0
    // and that end: for "12", (1, -1) gives "2" and (5, 9) gives an empty string.
    if (endOffset < 0 || endOffset > count.size())
        endOffset = int(count.size());
    startOffset = qBound(0, startOffset, endOffset);
    return count.mid(startOffset, endOffset - startOffset);
}

int GameCountAccessible::characterCount() const
{
    return int(countAsRead().size());
}

// The count is not drawn on the bar; its characters share the bar's place.
QRect GameCountAccessible::characterRect(int /*offset*/) const
{
    return rect();
}

int GameCountAccessible::offsetAtPoint(const QPoint &point) const
{
    // The whole bar stands for the first character; -1 says that the point lies outside.
    return rect().contains(point) ? 0 : -1;
}

QString GameCountAccessible::attributes(int /*offset*/, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes, reported as one run over the whole text.
    return QString();
}

} // namespace pelmora
