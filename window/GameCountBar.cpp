/*
 * At construction, measures a sample bar under the current style and gives this bar alone Fusion
 * if arrows or groove are lacking; each paint with the focus then asks the style in force where
 * the thumb lies and marks it.
 */
#include "GameCountBar.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace pelmora {

GameCountBar::GameCountBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    keepArrowsAndGroove();
}

namespace {

// Asked of a bar of the count's size, as the bar's own size is not set yet.
bool drawsArrowsAndGroove(const QStyle &style, const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 185, 25);
    option.orientation = Qt::Horizontal;
    option.minimum = 1;
    option.maximum = 20;
    option.subControls = QStyle::SC_All;
    const auto rectOf = [&](QStyle::SubControl part) {
        return style.subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    };
    const QRect groove = rectOf(QStyle::SC_ScrollBarGroove);
    const QRect thumb = rectOf(QStyle::SC_ScrollBarSlider);
    // A thumb as wide as its groove, say 185 in 185, has nowhere to travel and fails the test.
    return !rectOf(QStyle::SC_ScrollBarSubLine).isEmpty()
        && !rectOf(QStyle::SC_ScrollBarAddLine).isEmpty() && groove.width() > thumb.width();
}

} // namespace

void GameCountBar::keepArrowsAndGroove()
{
    if (drawsArrowsAndGroove(*style(), *this))
        return;
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return;
    // setStyle takes no ownership, so the bar becomes the parent that deletes the style.
    fusion->setParent(this);
    setStyle(fusion);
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
    // drawRect reaches one pixel past right and bottom: a 20-wide thumb gives a 15-wide rectangle,
    // drawn 16 wide, leaving 2 pixels on either side.
    const QRect mark = thumb.adjusted(2, 2, -3, -3);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    // The white line shows through between the black dots, so the mark contrasts with light and
    // dark thumbs.
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(mark);
}

} // namespace pelmora
