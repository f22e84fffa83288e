#include "FlagPicture.h"

#include "ArmsParts.h"
#include "Palettes.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// The two blues alternate like a chessboard, one pixel a square.
void fillDitheredField(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (x + y) % 2 == 0 ? fieldBlueLight : fieldBlueDark;
    }
}

void drawEdgeLines(QImage &image, qreal scale)
{
    const int width = std::max(1, static_cast<int>(std::lround(scale)));
    for (int line = 0; line < width; ++line) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, line, white);
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(line, y, white);
    }
}

} // namespace

QString missingPictureFont()
{
    const QFont wanted = mottoFont();
    return QFontInfo(wanted).family() == wanted.family() ? QString() : wanted.family();
}

QSize pictureSize(qreal scale)
{
    return { static_cast<int>(std::lround(pictureWidth * scale)),
        static_cast<int>(std::lround(pictureHeight * scale)) };
}

QImage drawFlagPicture(qreal scale)
{
    QImage image(pictureSize(scale), QImage::Format_RGB32);
    fillDitheredField(image);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The arms are drawn around their own centre line; this puts them in the middle of the
        // area that the result lines cover, between the option buttons and the right edge.
        painter.scale(scale, scale);
        painter.translate(armsCentreX, armsTop);
        drawArms(painter);
    }
    drawEdgeLines(image, scale);
    return image;
}

} // namespace artwork
