/*
 * Draws the ordinary scroll bar and, while it has the focus, a dotted rectangle just inside the
 * thumb.
 */
#include "GameCountBar.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionSlider>

namespace pelmora {

GameCountBar::GameCountBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
}

void GameCountBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb
        = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    // An outline reaches one pixel past its rectangle's width and height, so -3 leaves the same
    // 2-pixel margin as the 2 does at left and top.
    const QRect mark = thumb.adjusted(2, 2, -3, -3);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    // Black dots over the white line give a mark that shows on a light or a dark thumb.
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(mark);
}

} // namespace pelmora
