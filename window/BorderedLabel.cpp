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

// The border as four filled one-pixel strips: the same pixels as an outlined rectangle, at a
// fraction of the cost of stroking one, on every line of every run.
void BorderedLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    const int w = width();
    const int h = height();
    for (const QRect &edge :
        { QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h) })
        painter.fillRect(edge, Qt::black);
}

} // namespace pelmora
