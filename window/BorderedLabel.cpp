#include "BorderedLabel.h"

#include <QPainter>

namespace pelmora {

BorderedLabel::BorderedLabel(QWidget *parent)
    : QLabel(parent)
{
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    // One pixel of border and one of air before the text.
    setContentsMargins(leadingTextInset, 1, trailingTextInset, 1);
}

void BorderedLabel::setColours(const QColor &back, const QColor &text)
{
    QPalette colours = palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        colours.setColor(group, QPalette::Window, back);
        colours.setColor(group, QPalette::WindowText, text);
    }
    setPalette(colours);
}

void BorderedLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pelmora
