#include "ResultReader.h"

#include "ResultBoard.h"

#include <QPainter>
#include <QPen>

namespace pelmora {

namespace {

// Room around the lines for the focus rectangle; the gaps to the option buttons and to the
// command buttons are wider than this.
constexpr int markMargin = 3;

QString linesDescribed(qint16 count)
{
    return count == 1 ? QStringLiteral("1 result line")
                      : QStringLiteral("%1 result lines").arg(count);
}

} // namespace

ResultReader::ResultReader(const ResultBoard &board, QWidget &clientArea)
    : QWidget(&clientArea)
    , m_board(board)
{
    setObjectName(QStringLiteral("resultReader"));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ResultReader::takeTheFocusForTheLines()
{
    setGeometry(areaOfTheLines().adjusted(-markMargin, -markMargin, markMargin, markMargin));
    setAccessibleName(linesAsRead());
    setAccessibleDescription(linesDescribed(m_board.lineCount()));
    setFocusPolicy(Qt::StrongFocus);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void ResultReader::withdraw()
{
    setFocusPolicy(Qt::NoFocus);
    hide();
    setAccessibleName(QString());
    setAccessibleDescription(QString());
}

QString ResultReader::linesAsRead() const
{
    QStringList captions;
    for (qint16 index = 0; index < m_board.lineCount(); ++index)
        captions.append(m_board.element(index).text().trimmed());
    return captions.join(QStringLiteral("; "));
}

QRect ResultReader::areaOfTheLines() const
{
    QRect area;
    for (qint16 index = 0; index < m_board.lineCount(); ++index)
        area = area.united(m_board.element(index).geometry());
    return area;
}

// A dashed black line on a white one shows on the blue field and on the white lines alike.
void ResultReader::paintEvent(QPaintEvent * /*event*/)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    const QRect mark = rect().adjusted(1, 1, -2, -2);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(mark);
}

void ResultReader::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ResultReader::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace pelmora
