#pragma once

namespace pelmora {

// Where the window's outer frame goes, in twips from the screen's top-left corner.
struct WindowPlacement {
    float top;
    float left;
};

// Half the screen minus half the window, each axis on its own, in double precision and
// stored as single precision. Nothing is clamped: a window larger than the screen gets a
// negative Top or Left.
WindowPlacement centredPlacement(
    double screenWidth, double screenHeight, double outerWidth, double outerHeight);

} // namespace pelmora
