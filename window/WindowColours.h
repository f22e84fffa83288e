/*
 * Holds the window's fixed colours as inline constants, so the source files that include them
 * share one object for each.
 */
#pragma once

#include <QColor>

namespace pelmora {

inline const QColor windowBackColour { 192, 192, 192 }; // shows only beyond the picture
inline const QColor optionBackColour { 0, 0, 192 };
inline const QColor optionTextColour { Qt::white };
inline const QColor labelBackColour { Qt::white };
inline const QColor headingTextColour { 255, 0, 0 };
inline const QColor lineTextColour { Qt::black };

} // namespace pelmora
