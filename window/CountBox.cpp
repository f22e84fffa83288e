/*
 * Shows a text as centred lines, one for each part between CR LF pairs. setText stores the text
 * and asks for a repaint, and both the painting and the accessible name take their lines from
 * shownLines.
 */
#include "CountBox.h"

#include <QPainter>

namespace pelmora {

CountBox::CountBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(QStringLiteral("Game count"));
}

void CountBox::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A screen reader reads the count as shown, without the line ends.
    setAccessibleName(shownLines().join(QLatin1Char(' ')).trimmed());
    update();
}

QStringList CountBox::shownLines() const
{
    // The text "1\r\n" gives two entries, "1" and an empty one, so setText trims the joined name;
    // a lone "\n" ends no line.
    return m_text.split(QStringLiteral("\r\n"));
}

void CountBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = fontMetrics().height();
    QRect line = contentsRect();
    line.setHeight(lineHeight);
    for (const QString &text : shownLines()) {
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        line.translate(0, lineHeight);
    }
}

} // namespace pelmora
