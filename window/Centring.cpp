/*
 * Centres the window by applying one formula to each axis.
 */
#include "Centring.h"

namespace pelmora {

namespace {

float centredStart(double screenExtent, double outerExtent)
{
    // A screen of 15360 and a window of 9600 give 7680 - 4800 = 2880.
    return static_cast<float>(screenExtent / 2.0 - outerExtent / 2.0);
}

} // namespace

WindowPlacement centredPlacement(
    double screenWidth, double screenHeight, double outerWidth, double outerHeight)
{
    const float top = centredStart(screenHeight, outerHeight);
    const float left = centredStart(screenWidth, outerWidth);
    return { top, left };
}

} // namespace pelmora
