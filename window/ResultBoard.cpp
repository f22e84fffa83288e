#include "ResultBoard.h"

#include "Accessibility.h"
#include "BorderedLabel.h"
#include "GameRule.h"
#include "ResultList.h"
#include "Twips.h"
#include "WindowColours.h"

namespace pelmora {

namespace {

constexpr TwipsRect elementZeroAtCreation { 1560.0F, 720.0F, 3735.0F, 375.0F };
constexpr float secondColumnLeft = 5520.0F;
constexpr float firstLineTop = 720.0F;
constexpr double linePitch = 480.0;
// Pick 10's line 0, the widest a line is made.
constexpr float widenedWidth = *ruleFor(GameKind::Pick10).lineZeroWidth;
// From the client area's corner to past the right and bottom edges of the farthest lines (a
// second-column line ends at 9255, the tenth line at 5415), with room for the focus frame.
constexpr TwipsRect listArea { 0.0F, 0.0F, 9300.0F, 5460.0F };

QString elementName(qint16 index)
{
    return QStringLiteral("lblSet_%1").arg(index);
}

// Every line of the board, element 0 included, comes from here. A screen reader reads its
// caption, exactly as shown, as an item of the board's list.
BorderedLabel *makeBoardLabel(ResultList &parent, qint16 index)
{
    auto *label = new BorderedLabel(&parent);
    label->setObjectName(elementName(index));
    return label;
}

// The lines take their colours from the list, in every state, so that a new line takes the
// same look as line 0 without colours of its own.
void colourTheLines(QWidget &list)
{
    QPalette colours = list.palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        colours.setColor(group, QPalette::Window, labelBackColour);
        colours.setColor(group, QPalette::WindowText, lineTextColour);
    }
    list.setPalette(colours);
}

// A font or palette that line 0 takes from the list is the new line's already.
void copyLook(const QLabel &from, QLabel &to)
{
    if (from.testAttribute(Qt::WA_SetFont))
        to.setFont(from.font());
    if (from.testAttribute(Qt::WA_SetPalette))
        to.setPalette(from.palette());
    to.setAutoFillBackground(from.autoFillBackground());
    to.setContentsMargins(from.contentsMargins());
    to.setAlignment(from.alignment());
    to.setIndent(from.indent());
    to.setEnabled(from.isEnabled());
    to.setText(from.text());
}

float below(const TwipsRect &place)
{
    return static_cast<float>(static_cast<double>(place.top) + linePitch);
}

} // namespace

ResultBoard::ResultBoard(QWidget &clientArea)
    : m_clientArea(clientArea)
{
    // A screen reader meets the board and its lines in the roles given there, from the first.
    installAccessibleRoles();
    m_list = new ResultList(*this, clientArea);
    // The list's corner is the client area's, so the lines stand where the window places them.
    m_list->setGeometry(pixelRect(listArea.toRectF(), clientArea));
    colourTheLines(*m_list);
    BorderedLabel *zero = makeBoardLabel(*m_list, 0);
    zero->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    zero->setEnabled(false);
    zero->hide();
    m_elements.push_back({ zero, {} });
    setPlace(m_elements.front(), elementZeroAtCreation);
}

// The list reads the board: it goes with it, whatever the order in which the window's members and
// children end. Its lines go with it, as its children.
ResultBoard::~ResultBoard()
{
    delete m_list;
}

void ResultBoard::addResultLine(GameKind kind)
{
    const qint16 index = intLineCount;
    if (index == 0) {
        m_shownGame = kind;
        Element &zero = elementAt(0);
        if (const auto width = ruleFor(kind).lineZeroWidth)
            setPlace(zero, { zero.place.left, zero.place.top, *width, zero.place.height });
        zero.label->show();
        return;
    }
    createElement(index);
    placeCreatedElement(index, kind);
    elementAt(index).label->show();
}

void ResultBoard::setLineCaption(qint16 index, const QString &text)
{
    elementAt(index).label->setText(text);
}

void ResultBoard::removeLines()
{
    while (intLineCount != 0) {
        --intLineCount;
        if (intLineCount == 0)
            break;
        removeElement(intLineCount);
    }
    QLabel &zero = *elementAt(0).label;
    zero.setText(QString());
    zero.hide();
    m_shownGame.reset();
}

void ResultBoard::applyClearedWidthRule()
{
    Element &zero = elementAt(0);
    if (zero.place.width == widenedWidth)
        setPlace(
            zero, { zero.place.left, zero.place.top, widthAfterWidenedBoard, zero.place.height });
}

qint16 ResultBoard::elementCount() const
{
    return static_cast<qint16>(m_elements.size());
}

const QLabel &ResultBoard::element(qint16 index) const
{
    return *m_elements.at(static_cast<std::size_t>(index)).label;
}

TwipsRect ResultBoard::placeOf(qint16 index) const
{
    return m_elements.at(static_cast<std::size_t>(index)).place;
}

ResultBoard::Element &ResultBoard::elementAt(qint16 index)
{
    return m_elements.at(static_cast<std::size_t>(index));
}

// A new element is a copy of element 0 as it stands now, hidden until it is placed.
void ResultBoard::createElement(qint16 index)
{
    const Element &zero = elementAt(0);
    QLabel *const label = makeBoardLabel(*m_list, index);
    copyLook(*zero.label, *label);
    label->hide();
    const TwipsRect place = zero.place;
    m_elements.push_back({ label, {} });
    setPlace(m_elements.back(), place);
}

void ResultBoard::placeCreatedElement(qint16 index, GameKind kind)
{
    Element &element = elementAt(index);
    const TwipsRect previous = elementAt(static_cast<qint16>(index - 1)).place;
    TwipsRect place = element.place;
    const bool twoColumns = ruleFor(kind).arrangement == BoardArrangement::TwoColumnsOfTen;
    if (twoColumns && index == ResultBoard::linesPerColumn) {
        place.left = secondColumnLeft;
        place.top = firstLineTop;
    } else if (twoColumns && index > ResultBoard::linesPerColumn) {
        place.left = secondColumnLeft;
        place.top = below(previous);
    } else {
        place.top = below(previous);
    }
    setPlace(element, place);
}

void ResultBoard::removeElement(qint16 index)
{
    // Only the last element is ever removed, so the indexes stay dense.
    Q_ASSERT(index == elementCount() - 1);
    // The list owns its lines; a removed one leaves it at once.
    delete elementAt(index).label;
    m_elements.erase(m_elements.begin() + index);
}

void ResultBoard::setPlace(Element &element, const TwipsRect &place)
{
    element.place = place;
    element.label->setGeometry(pixelRect(place.toRectF(), m_clientArea));
}

} // namespace pelmora
