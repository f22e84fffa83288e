/*
 * Converts between twips and pixels at a given resolution, rounding only on the way to whole
 * pixels.
 */
#include "Twips.h"

#include <QWidget>

#include <cmath>

namespace pelmora {

int twipsToPixels(double twips, double dotsPerInch)
{
    return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

double pixelsToTwips(double pixels, double dotsPerInch)
{
    return pixels * twipsPerInch / dotsPerInch;
}

QRect pixelRect(const QRectF &twips, const QWidget &widget)
{
    const double dpiX = widget.logicalDpiX();
    const double dpiY = widget.logicalDpiY();
    // Position and size are rounded separately, so a right edge can fall a pixel off its exact
    // place.
    return { twipsToPixels(twips.left(), dpiX), twipsToPixels(twips.top(), dpiY),
        twipsToPixels(twips.width(), dpiX), twipsToPixels(twips.height(), dpiY) };
}

} // namespace pelmora
