#include "FlagIcon.h"

#include "Palettes.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <string_view>

namespace artwork {

namespace {

// The flag in 32 x 24 pixels, one letter a pixel, each letter a standard colour (see
// colourLetters). The field is navy: the picture's chessboard of two blues would come out as navy
// and blue at this size, which swallows one-pixel details and the supporter in blue. A simplified
// arms: the eagle on the globe, the shield with sun, mountains, river and two sails, the supporter
// in blue with her staff on the left, the one in white with sword and scales on the right, and the
// ribbon below.
constexpr std::array<std::string_view, flagHeight> flagPixels {
    "................................",
    ".........oo...YWW....oo.........",
    "..........ooooommooooo.YYYYYYY..",
    "............ooommooo.s.Y..Y..Y..",
    "....Y.........YAAY...sYYY.s.YYY.",
    "....o..mm.....tAAt...s.YY.W.....",
    "....o.mssm.YYYYYYYYYYsYWWYW.....",
    "....o.mssm.YAAAAAAAAYsYssYW.....",
    "....o.BBBB.YAWAYYAWAYsWWWWW.....",
    "....sBBBBB.YGGYYYYGGYYWWWW......",
    "....o.BBBBsYgggYYgggYsWWWW......",
    "....o.YYYY.YgWggggWgY.YYYY......",
    "....o.BBBB.YBWBBBBWBY.WWWW......",
    "....o.BBBB.YBmmBBmmBY.WWWW......",
    "....o.BBBB.YBBBBBBBBY.WWWW......",
    "....oBBBBBB.YggggggY.WWWWWW.....",
    "....oBBBBBB..YggggY..WWWWWW.....",
    "....oBBBBBB...YYYY...WWWWWW.....",
    "....oBBBBBB..........WWWWWW.....",
    ".....WWWWWWWWWWWWWWWWWWWWWW.....",
    "..sssWWWnWnWnWnWnWnWnWnWWWWsss..",
    "...ssWWWWWWWWWWWWWWWWWWWWWWss...",
    "..sssG....................Gsss..",
    "................................",
};

// The letters of the 16 standard colours, in palette order: black, maroon, green, olive, navy,
// purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua, white. The field, '.', is
// navy.
constexpr std::string_view colourLetters = "KmgonptsGrLYBFAW";

constexpr qsizetype colourIndex(char letter)
{
    const std::size_t at = colourLetters.find(letter == '.' ? 'n' : letter);
    return at == std::string_view::npos ? -1 : static_cast<qsizetype>(at);
}

constexpr bool isWellFormed(const std::array<std::string_view, flagHeight> &rows)
{
    return std::ranges::all_of(rows, [](std::string_view row) {
        return row.size() == iconSize
            && std::ranges::all_of(row, [](char letter) { return colourIndex(letter) >= 0; });
    });
}
static_assert(isWellFormed(flagPixels), "each row has 32 known colour letters");

QImage drawFlagFullColour()
{
    const QList<QRgb> standard = standardSixteenColours();
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < flagHeight; ++y) {
        for (int x = 0; x < iconSize; ++x)
            image.setPixel(x, flagTop + y,
                standard[colourIndex(
                    flagPixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])]);
    }
    return image;
}

void writeWord(QDataStream &out, int value)
{
    out << static_cast<quint16>(value);
}
void writeLong(QDataStream &out, int value)
{
    out << static_cast<quint32>(value);
}

} // namespace

QImage drawFlagIcon()
{
    const QImage full = drawFlagFullColour();
    QList<QRgb> table = standardSixteenColours();
    QImage icon = quantised(full.convertToFormat(QImage::Format_RGB32), table);
    table.append(qRgba(0, 0, 0, 0));
    icon.setColorTable(table);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(full.pixel(x, y)) == 0)
                icon.setPixel(x, y, transparentIndex);
        }
    }
    return icon;
}

QByteArray icoFile(const QImage &icon)
{
    constexpr int bitsPerPixel = 4;
    constexpr int colours = 16;
    constexpr int directorySize = 6 + 16;
    constexpr int infoHeaderSize = 40;
    constexpr int colourRowBytes = iconSize * bitsPerPixel / 8; // a multiple of 4 already
    constexpr int maskRowBytes = 4; // 32 bits, padded to 4 bytes
    constexpr int pixelBytes = iconSize * (colourRowBytes + maskRowBytes);
    constexpr int imageBytes = infoHeaderSize + colours * 4 + pixelBytes;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    // The icon directory with its one entry.
    writeWord(out, 0); // reserved
    writeWord(out, 1); // type: icon
    writeWord(out, 1); // number of images
    out << quint8(iconSize) << quint8(iconSize) << quint8(colours) << quint8(0);
    writeWord(out, 1); // colour planes
    writeWord(out, bitsPerPixel);
    writeLong(out, imageBytes);
    writeLong(out, directorySize);

    // The bitmap header: the height counts the colour rows and the mask rows together.
    writeLong(out, infoHeaderSize);
    writeLong(out, iconSize);
    writeLong(out, 2 * iconSize);
    writeWord(out, 1);
    writeWord(out, bitsPerPixel);
    writeLong(out, 0); // no compression
    writeLong(out, pixelBytes);
    writeLong(out, 0);
    writeLong(out, 0);
    writeLong(out, 0); // colours used: all 16
    writeLong(out, 0);

    for (const QRgb colour : standardSixteenColours())
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);

    // Both bitmaps run from the bottom row up. Transparent pixels are black in the colour bitmap
    // and set in the mask.
    const auto isTransparent
        = [&](int x, int y) { return icon.pixelIndex(x, y) == transparentIndex; };
    const auto colour
        = [&](int x, int y) { return isTransparent(x, y) ? 0 : icon.pixelIndex(x, y); };
    for (int y = iconSize - 1; y >= 0; --y) {
        for (int x = 0; x < iconSize; x += 2)
            out << quint8(colour(x, y) << 4 | colour(x + 1, y));
    }
    for (int y = iconSize - 1; y >= 0; --y) {
        for (int x = 0; x < iconSize; x += 8) {
            int mask = 0;
            for (int bit = 0; bit < 8; ++bit)
                mask |= (isTransparent(x + bit, y) ? 1 : 0) << (7 - bit);
            out << quint8(mask);
        }
    }
    return bytes;
}

} // namespace artwork
