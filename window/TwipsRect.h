#pragma once

#include <QRectF>

namespace pelmora {

// A control's place in twips, held in single precision as the window holds it.
struct TwipsRect {
    float left;
    float top;
    float width;
    float height;

    QRectF toRectF() const { return { left, top, width, height }; }
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

} // namespace pelmora
