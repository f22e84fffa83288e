#pragma once

#include "TwipsRect.h"

#include <array>
#include <string_view>

namespace pelmora {

// A captioned control of the window: its name, its caption (an ampersand marks the access key)
// and its place in the client area. The window is built from these, and its face is chosen so
// that every caption fits its control.
struct CaptionedControl {
    const char *name;
    std::string_view caption;
    TwipsRect place;
};

inline constexpr CaptionedControl cmdClearDefinition { "cmdClear", "&Clear",
    { 5640, 5520, 1695, 495 } };
inline constexpr CaptionedControl cmdPrintDefinition { "cmdPrint", "&Print",
    { 2160, 5520, 1695, 495 } };
inline constexpr CaptionedControl cmdExitDefinition { "cmdExit", "E&xit",
    { 7560, 5520, 1695, 495 } };
inline constexpr CaptionedControl cmdDoQuickPickDefinition { "cmdDoQuickPick", "Do &Quick Picks",
    { 240, 5520, 1695, 495 } };
inline constexpr CaptionedControl lblHowManyDefinition { "lblHowMany", "How Many Games?",
    { 3720, 120, 2055, 375 } };
inline constexpr CaptionedControl lblWhatTypeDefinition { "lblWhatType", "What Type Quick Pick?",
    { 120, 120, 2535, 375 } };

inline constexpr std::array commandButtonDefinitions { cmdDoQuickPickDefinition, cmdPrintDefinition,
    cmdClearDefinition, cmdExitDefinition };
inline constexpr std::array headingDefinitions { lblWhatTypeDefinition, lblHowManyDefinition };

// The option buttons' places in game order (Lotto, Take 5, Win 4, Numbers, Pick 10); their names
// and captions are the game catalogue's.
inline constexpr std::array<TwipsRect, 5> optionButtonPlaces { { { 120, 720, 1335, 375 },
    { 120, 1200, 1335, 375 }, { 120, 1680, 1335, 375 }, { 120, 2160, 1335, 375 },
    { 120, 2640, 1335, 375 } } };

// The option buttons' group: from the top of the first option button to the bottom of the last.
inline constexpr TwipsRect whatTypeGroupPlace { optionButtonPlaces.front().left,
    optionButtonPlaces.front().top, optionButtonPlaces.front().width,
    optionButtonPlaces.back().top + optionButtonPlaces.back().height
        - optionButtonPlaces.front().top };

// The game count: its scroll bar and the box that shows the count, neither with a caption.
inline constexpr TwipsRect hsbHowManyPlace { 6480, 120, 2775, 375 };
inline constexpr TwipsRect txtHowManyPlace { 5880, 120, 495, 360 };

} // namespace pelmora
