/*
 * Paints the standard radio button, then adds a dotted focus rectangle around the caption area
 * that the style reports.
 */
#include "OptionButton.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionButton>

namespace pelmora {

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
}

void OptionButton::paintEvent(QPaintEvent *event)
{
    QRadioButton::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect caption = style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, this);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // A 1-pixel outline extends one pixel beyond its rectangle's size; the -1 keeps it inside the
    // caption area.
    painter.drawRect(caption.adjusted(0, 0, -1, -1));
}

} // namespace pelmora
