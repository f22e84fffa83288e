#pragma once

#include "PageUnits.h"

#include <QRect>
#include <QRectF>

class QWidget;

namespace pelmora {

// Positions and sizes are kept in twips; widgets are placed in pixels of their screen.
int twipsToPixels(double twips, double dotsPerInch);
double pixelsToTwips(double pixels, double dotsPerInch);

// A rectangle in twips as whole pixels at the widget's logical resolution.
QRect pixelRect(const QRectF &twips, const QWidget &widget);

} // namespace pelmora
