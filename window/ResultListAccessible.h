#pragma once

#include <QAccessibleWidget>

namespace pelmora {

class ResultList;

// The board as a screen reader meets it: a list named after the game, whose items are the shown
// lines. The current game is the focused item while the board has the
// focus, so a screen reader says that one game and its place in the list.
class ResultListAccessible : public QAccessibleWidget {
public:
    explicit ResultListAccessible(ResultList &list);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;

private:
    const ResultList &list() const;
};

// One shown line as an item of the board's list, named as one game with its place, its numbers
// as shown and its end, so that a review of the screen row by row, where the line stands beside
// a game button and the line of the other column, hears each game apart. The line itself never
// takes the focus; the board does, and says which line is current.
class ResultLineAccessible : public QAccessibleWidget {
public:
    explicit ResultLineAccessible(QWidget &line);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;

private:
    const ResultList &list() const;
};

} // namespace pelmora
