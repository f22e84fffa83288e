#include "WindowFont.h"

#include "GameRule.h"
#include "ResultText.h"
#include "Twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelmora {

namespace {

constexpr qreal windowFontPoints = 9.75;

// Arial-metric bold faces: the window's lines are measured for them.
const QStringList preferredFaces { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
    QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica") };

// A bordered label's border and the air before its text, in pixels.
constexpr int labelTextInset = 3;

// After a Pick 10 run and Clear, line 0 of the other games is this narrow.
constexpr float narrowestLine = 3255.0F;

struct Room {
    QString text;
    int pixels;
};

QFont boldFace(const QStringList &families)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(windowFontPoints);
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

// A game's widest line: its widest number in every place.
QString widestCaption(const GameRule &rule, const QFontMetrics &metrics)
{
    auto widthOf
        = [&](std::int16_t value) { return metrics.horizontalAdvance(fromStd(numberText(value))); };
    std::int16_t widest = rule.lowest;
    for (auto value = rule.lowest; value <= rule.highest; ++value) {
        if (widthOf(value) > widthOf(widest))
            widest = value;
    }
    return fromStd(
        resultCaption(rule.kind, DrawnGame(static_cast<std::size_t>(rule.count), widest)));
}

int labelRoom(float widthTwips, double dpi)
{
    return twipsToPixels(widthTwips, dpi) - labelTextInset;
}

// The width the style leaves for a button's caption.
int buttonRoom(QStyle::SubElement contents, float widthTwips, float heightTwips, double dpi)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, twipsToPixels(widthTwips, dpi), twipsToPixels(heightTwips, dpi));
    return QApplication::style()->subElementRect(contents, &option).width();
}

std::vector<Room> captionRooms(const QFontMetrics &metrics, double dpi)
{
    std::vector<Room> rooms;
    for (const GameRule &rule : gameCatalogue) {
        const float line = rule.lineZeroWidth.value_or(narrowestLine);
        rooms.push_back({ widestCaption(rule, metrics), labelRoom(line, dpi) });
        rooms.push_back({ QString::fromUtf8(rule.caption.data(), qsizetype(rule.caption.size()))
                              .remove(QLatin1Char('&')),
            buttonRoom(QStyle::SE_RadioButtonContents, 1335, 375, dpi) });
    }
    rooms.push_back({ QStringLiteral("What Type Quick Pick?"), labelRoom(2535, dpi) });
    rooms.push_back({ QStringLiteral("How Many Games?"), labelRoom(2055, dpi) });
    for (const char *caption : { "Do Quick Picks", "Print", "Clear", "Exit" })
        rooms.push_back({ QString::fromLatin1(caption),
            buttonRoom(QStyle::SE_PushButtonContents, 1695, 495, dpi) });
    return rooms;
}

// The system's sans faces: its default sans face, then every other face named sans.
QStringList systemSansFaces()
{
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    QStringList faces { QFontInfo(sans).family() };
    static const QRegularExpression namedSans(QStringLiteral("\\bSans\\b(?! Mono)"));
    for (const QString &family : QFontDatabase::families()) {
        if (family.contains(namedSans) && !QFontDatabase::isFixedPitch(family)
            && family != QStringLiteral("Sans Serif"))
            faces.append(family);
    }
    return faces;
}

// The faces windowFont() tries, in order; only installed ones.
QStringList windowFaceCandidates()
{
    QStringList faces;
    for (const QString &face : preferredFaces) {
        if (QFontDatabase::hasFamily(face))
            faces.append(face);
    }
    for (const QString &face : systemSansFaces()) {
        if (!faces.contains(face))
            faces.append(face);
    }
    return faces;
}

// Whether the face shows every caption whole: the widest line of every game in the narrowest
// line it can be given, the headings, the command buttons and the option buttons.
bool showsEveryCaption(const QFont &font)
{
    const QFontMetrics metrics(font);
    const std::vector<Room> rooms = captionRooms(metrics, screenDpi());
    return std::all_of(rooms.begin(), rooms.end(),
        [&](const Room &room) { return metrics.horizontalAdvance(room.text) <= room.pixels; });
}

} // namespace

QFont windowFont()
{
    for (const QString &face : windowFaceCandidates()) {
        const QFont font = boldFace({ face });
        if (QFontInfo(font).bold() && showsEveryCaption(font))
            return font;
    }
    return boldFace(preferredFaces);
}

} // namespace pelmora
