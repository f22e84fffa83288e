#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace pelmora::test {

inline QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// The controls Tab visits from the focus widget until it comes back there, pressing Tab as a
// keyboard does.
inline QStringList focusCycle()
{
    QStringList visited;
    const QWidget *start = QApplication::focusWidget();
    const QWidget *widget = start;
    do {
        visited.append(widget->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        widget = QApplication::focusWidget();
    } while (widget != start && visited.size() < 20);
    return visited;
}

} // namespace pelmora::test
