#include "ThemeIcons.h"

#include "ArmsParts.h"
#include "FlagIcon.h"
#include "Palettes.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace artwork {

namespace {

// The program icon's field colour: navy of the standard 16 colours.
constexpr QRgb fieldNavy = 0xff000080;
// The part of the flag's height the arms fill, as in the program icon.
constexpr qreal armsShareOfHeight = 0.9;

// The arms' extent in their own coordinates, measured from a drawing of them on a transparent
// canvas with room on every side.
QRectF armsBounds()
{
    constexpr int canvasWidth = 800;
    constexpr int canvasHeight = 600;
    constexpr QPoint origin(canvasWidth / 2, 100);
    QImage canvas(canvasWidth, canvasHeight, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(origin);
        drawArms(painter);
    }
    QRect drawn;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) != 0)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return QRectF(drawn).translated(-origin);
}

// The flag in the icon's band: the navy field and the arms in its middle.
void paintLargeIcon(QPainter &painter, int size)
{
    static const QRectF arms = armsBounds();
    const QRectF band = flagBand(size);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(band, QColor::fromRgb(fieldNavy));
    const qreal scale = band.height() * armsShareOfHeight / arms.height();
    painter.translate(band.center() - arms.center() * scale);
    painter.scale(scale, scale);
    drawArms(painter);
}

QImage drawLargeIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    paintLargeIcon(painter, size);
    return icon;
}

// The program icon's flag scaled down into the band: whole pixels of the band stay opaque and
// the rows around it transparent.
QImage drawSmallIcon(int size)
{
    const QImage programIcon = drawFlagIcon().convertToFormat(QImage::Format_ARGB32);
    const QImage flag = programIcon.copy(flagBand(iconSize));
    const QRect band = flagBand(size);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage(
        band.topLeft(), flag.scaled(band.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return icon;
}

} // namespace

QRect flagBand(int size)
{
    // An eighth of the size, rounded, above and below.
    const int margin = (size + 4) / 8;
    return QRect(0, margin, size, size - 2 * margin);
}

QImage drawThemeIcon(int size)
{
    return size < iconSize ? drawSmallIcon(size) : drawLargeIcon(size);
}

QByteArray themeIconSvg()
{
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(scalableIconSize, scalableIconSize));
    generator.setViewBox(QRect(0, 0, scalableIconSize, scalableIconSize));
    generator.setTitle(QStringLiteral("Pelmora"));
    generator.setDescription(QStringLiteral("The flag of the State of New Dari"));
    {
        QPainter painter(&generator);
        paintLargeIcon(painter, scalableIconSize);
    }
    return svg.data();
}

} // namespace artwork
