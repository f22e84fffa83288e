#include "ResultList.h"

#include "Accessibility.h"
#include "GameText.h"
#include "ResultBoard.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace pelmora {

namespace {

// Room around a line for the focus frame; the gaps between the lines, to the option buttons
// and to the command buttons are wider than this.
constexpr int markMargin = 3;
constexpr qint16 linesPerColumn = ResultBoard::linesPerColumn;

// The arrows move the current game; Shift, Ctrl or Alt with them mean something else.
bool isPlainKey(const QKeyEvent &event)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ResultList::ResultList(const ResultBoard &board, QWidget &clientArea)
    : QWidget(&clientArea)
    , m_board(board)
{
    setObjectName(QStringLiteral("resultList"));
    setFocusPolicy(Qt::NoFocus);
}

void ResultList::takeTheFocus()
{
    m_current = 0;
    setFocusPolicy(Qt::TabFocus);
    setFocus(Qt::OtherFocusReason);
    update(frameAround(m_current));
}

void ResultList::withdraw()
{
    setFocusPolicy(Qt::NoFocus);
    m_current = 0;
}

qint16 ResultList::shownLines() const
{
    qint16 shown = 0;
    while (shown < m_board.elementCount() && !m_board.element(shown).isHidden())
        ++shown;
    return shown;
}

const QWidget &ResultList::line(qint16 index) const
{
    return m_board.element(index);
}

qint16 ResultList::indexOfLine(const QObject *object) const
{
    for (qint16 index = 0; index < m_board.elementCount(); ++index) {
        if (&m_board.element(index) == object)
            return index;
    }
    return -1;
}

QString ResultList::gamesAsRead() const
{
    const std::optional<GameKind> game = m_board.shownGame();
    if (shownLines() == 0 || !game)
        return QString();
    //: %1 is the game's name, such as Take 5.
    return tr("%1 quick picks").arg(gameName(*game));
}

QString ResultList::lineAsRead(qint16 index) const
{
    if (index < 0 || index >= m_board.elementCount())
        return QString();
    return gameAsHeard(index, m_board.element(index).text());
}

QString ResultList::gamesAsCopied() const
{
    const std::optional<GameKind> game = m_board.shownGame();
    QString games;
    for (qint16 index = 0; game && index < shownLines(); ++index)
        games += gameAsCopied(*game, index, m_board.element(index).text()) + u'\n';
    return games;
}

QRect ResultList::areaOfTheLines() const
{
    QRect area;
    for (qint16 index = 0; index < shownLines(); ++index)
        area = area.united(frameAround(index));
    return area;
}

void ResultList::makeCurrent(qint16 index)
{
    if (index == m_current || index < 0 || index >= shownLines())
        return;
    update(frameAround(m_current));
    m_current = index;
    update(frameAround(m_current));
    tellTheCurrentGame();
}

QRect ResultList::frameAround(qint16 index) const
{
    return m_board.element(index).geometry().adjusted(
        -markMargin, -markMargin, markMargin, markMargin);
}

// A dashed black line on a white one shows on the blue field and on the white lines alike.
void ResultList::paintEvent(QPaintEvent * /*event*/)
{
    if (!hasFocus() || m_current >= shownLines())
        return;
    QPainter painter(this);
    const QRect mark = frameAround(m_current).adjusted(1, 1, -2, -2);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(mark);
}

void ResultList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(frameAround(m_current));
    // The toolkit tells a screen reader of the list once this returns; the current game comes
    // after that.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &ResultList::tellTheCurrentGame, Qt::QueuedConnection);
}

void ResultList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(frameAround(m_current));
}

void ResultList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyTheGames();
        return;
    }
    const qint16 target = isPlainKey(*event) ? lineForKey(event->key()) : qint16(-1);
    if (target < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    makeCurrent(target);
}

// The line a key moves the current game to, the current one where it cannot move further, or
// -1 for a key that does not move it.
qint16 ResultList::lineForKey(int key) const
{
    const qint16 last = qint16(shownLines() - 1);
    switch (key) {
    case Qt::Key_Up:
        return qMax<qint16>(0, qint16(m_current - 1));
    case Qt::Key_Down:
        return qMin(last, qint16(m_current + 1));
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    case Qt::Key_Left:
        return m_current >= linesPerColumn ? qint16(m_current - linesPerColumn) : m_current;
    case Qt::Key_Right:
        // Beside the line, or the last one where the second column is shorter.
        if (last < linesPerColumn || m_current >= linesPerColumn)
            return m_current;
        return qMin(last, qint16(m_current + linesPerColumn));
    default:
        return -1;
    }
}

void ResultList::mousePressEvent(QMouseEvent *event)
{
    const qint16 index
        = focusPolicy() == Qt::NoFocus ? qint16(-1) : lineAt(event->position().toPoint());
    if (index < 0) {
        event->ignore();
        return;
    }
    makeCurrent(index);
    setFocus(Qt::MouseFocusReason);
}

qint16 ResultList::lineAt(const QPoint &point) const
{
    for (qint16 index = 0; index < shownLines(); ++index) {
        if (m_board.element(index).geometry().contains(point))
            return index;
    }
    return -1;
}

// The whole board goes, one game a line, and the board, the focus and the print document stay as
// they are.
void ResultList::copyTheGames()
{
    const QString games = gamesAsCopied();
    if (games.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(games);
    announceGamesCopied(*window());
}

// A screen reader hears the current game, with its place in the list, each time it changes.
void ResultList::tellTheCurrentGame()
{
    if (!hasFocus() || m_current >= shownLines() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(const_cast<QWidget *>(&line(m_current)), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace pelmora
