#include "WindowFont.h"

#include "BorderedLabel.h"
#include "ControlDefinitions.h"
#include "GameRule.h"
#include "ResultBoard.h"
#include "ResultText.h"
#include "Twips.h"
#include "WindowLog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace pelmora {

namespace {

constexpr qreal windowFontPoints = 9.75;
// Where no face shows every caption at the window's size, the size comes down in these steps,
// no further than the smallest.
constexpr qreal fallbackStepPoints = 0.25;
constexpr qreal smallestFallbackPoints = 6.0;

// Arial-metric bold faces: the window's lines are measured for them.
const QStringList preferredFaces { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
    QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica") };

struct Room {
    QString text;
    int pixels;
};

QFont boldFace(const QStringList &families, qreal points = windowFontPoints)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::round(screen->logicalDotsPerInchX()) : 96.0;
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// The widths of the ten digits, each without shaping.
std::array<int, 10> digitAdvances(const QFontMetrics &metrics)
{
    std::array<int, 10> advances {};
    for (int digit = 0; digit < 10; ++digit)
        advances.at(std::size_t(digit)) = metrics.horizontalAdvance(QChar(u'0' + digit));
    return advances;
}

int digitsWidth(int value, const std::array<int, 10> &advances)
{
    int width = 0;
    for (; value > 0; value /= 10)
        width += advances.at(std::size_t(value % 10));
    return width;
}

// A game's widest line: its widest number in every place. The numbers' texts differ only in
// their digits, so the widest number is found from the digits' widths.
QString widestCaption(const GameRule &rule, const std::array<int, 10> &advances)
{
    std::int16_t widest = rule.lowest;
    for (auto value = rule.lowest; value <= rule.highest; ++value) {
        if (digitsWidth(value, advances) > digitsWidth(widest, advances))
            widest = value;
    }
    return fromStd(
        resultCaption(rule.kind, DrawnGame(static_cast<std::size_t>(rule.count), widest)));
}

QString shownCaption(std::string_view caption)
{
    return QString::fromUtf8(caption.data(), qsizetype(caption.size())).remove(QLatin1Char('&'));
}

int labelRoom(float widthTwips, double dpi)
{
    return twipsToPixels(widthTwips, dpi) - BorderedLabel::horizontalTextInset;
}

// The width the style leaves for a button's caption.
int buttonRoom(QStyle::SubElement contents, const TwipsRect &place, double dpi)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, twipsToPixels(place.width, dpi), twipsToPixels(place.height, dpi));
    return QApplication::style()->subElementRect(contents, &option).width();
}

// Every caption of the window with the room its control gives it: the games' widest lines first
// (in the narrowest line each can be given), as they are the likeliest to be cut, then the option
// buttons, the headings and the command buttons.
std::vector<Room> captionRooms(const QFontMetrics &metrics, double dpi)
{
    const std::array<int, 10> advances = digitAdvances(metrics);
    std::vector<Room> rooms;
    for (const GameRule &rule : gameCatalogue) {
        const float line = rule.lineZeroWidth.value_or(ResultBoard::widthAfterWidenedBoard);
        rooms.push_back({ widestCaption(rule, advances), labelRoom(line, dpi) });
    }
    for (const GameRule &rule : gameCatalogue)
        rooms.push_back({ shownCaption(rule.caption),
            buttonRoom(QStyle::SE_RadioButtonContents,
                optionButtonPlaces.at(std::size_t(rule.kind)), dpi) });
    for (const CaptionedControl &heading : headingDefinitions)
        rooms.push_back({ shownCaption(heading.caption), labelRoom(heading.place.width, dpi) });
    for (const CaptionedControl &button : commandButtonDefinitions)
        rooms.push_back({ shownCaption(button.caption),
            buttonRoom(QStyle::SE_PushButtonContents, button.place, dpi) });
    return rooms;
}

bool fits(const Room &room, const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(room.text) <= room.pixels;
}

// Whether the face shows every caption whole; it stops at the first that it cuts.
bool showsEveryCaption(const QFont &font)
{
    const QFontMetrics metrics(font);
    const std::vector<Room> rooms = captionRooms(metrics, screenDpi());
    return std::all_of(
        rooms.begin(), rooms.end(), [&](const Room &room) { return fits(room, metrics); });
}

// The captions the face cuts, with what they need and what they have.
QStringList captionsCut(const QFont &font)
{
    const QFontMetrics metrics(font);
    QStringList cut;
    for (const Room &room : captionRooms(metrics, screenDpi())) {
        if (!fits(room, metrics))
            cut.append(QStringLiteral("'%1' needs %2 px of %3")
                           .arg(room.text)
                           .arg(metrics.horizontalAdvance(room.text))
                           .arg(room.pixels));
    }
    return cut;
}

// Whether the family has a bold face of its own, asked of the font database alone.
bool hasBoldStyle(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
        [&](const QString &style) { return QFontDatabase::weight(family, style) >= QFont::Bold; });
}

// The system's sans faces: its default sans face, then every other face named sans.
QStringList systemSansFaces(const QStringList &installed)
{
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    QStringList faces { QFontInfo(sans).family() };
    static const QRegularExpression namedSans(QStringLiteral("\\bSans\\b(?! Mono)"));
    for (const QString &family : installed) {
        if (family.contains(namedSans) && !QFontDatabase::isFixedPitch(family)
            && family != QStringLiteral("Sans Serif") && !faces.contains(family))
            faces.append(family);
    }
    return faces;
}

// Tries faces in order; the first bold one that shows every caption is the window's.
class FaceSearch {
public:
    std::optional<QFont> firstThatFits(const QStringList &faces)
    {
        for (const QString &face : faces) {
            if (m_tried.contains(face) || !hasBoldStyle(face))
                continue;
            m_tried.append(face);
            const QFont font = boldFace({ face });
            if (showsEveryCaption(font))
                return font;
        }
        return std::nullopt;
    }

    // The face nearest to the window's: the first bold one tried, else the system's match for
    // the preferred names.
    QFont nearest() const
    {
        return m_tried.isEmpty() ? boldFace(preferredFaces) : boldFace({ m_tried.first() });
    }

private:
    QStringList m_tried;
};

// The largest size at or below the window's at which the face shows every caption; the
// smallest size, with a warning naming what it cuts, where none does.
QFont largestThatFits(QFont font)
{
    for (qreal points = windowFontPoints - fallbackStepPoints;
         points >= smallestFallbackPoints - 0.001; points -= fallbackStepPoints) {
        font.setPointSizeF(points);
        if (showsEveryCaption(font))
            return font;
    }
    qCWarning(lcWindow).noquote() << "captions cut even at" << font.pointSizeF()
                                  << "pt:" << captionsCut(font).join(QStringLiteral("; "));
    return font;
}

QStringList installedPreferredFaces(const QStringList &installed)
{
    QStringList faces;
    for (const QString &face : preferredFaces) {
        if (installed.contains(face, Qt::CaseInsensitive))
            faces.append(face);
    }
    return faces;
}

QFont chooseWindowFont()
{
    const QStringList installed = QFontDatabase::families();
    FaceSearch search;
    if (std::optional<QFont> font = search.firstThatFits(installedPreferredFaces(installed)))
        return *font;
    if (std::optional<QFont> font = search.firstThatFits(systemSansFaces(installed)))
        return *font;
    const QFont nearest = search.nearest();
    qCWarning(lcWindow).noquote() << "no bold face shows every caption at" << windowFontPoints
                                  << "pt, so the nearest one is made smaller; at that size it cuts"
                                  << captionsCut(nearest).join(QStringLiteral("; "));
    return largestThatFits(nearest);
}

} // namespace

QFont windowFont()
{
    const QFont font = chooseWindowFont();
    qCInfo(lcWindow).noquote() << "window face" << QFontInfo(font).family() << font.pointSizeF()
                               << "pt bold";
    return font;
}

} // namespace pelmora
