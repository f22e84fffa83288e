#!/usr/bin/env bash
# The background picture at resolutions above 96 dpi, in the real window on Xvfb: the client
# area keeps 9480 x 6180 twips, so it grows in device pixels, while the picture keeps its own
# 632 x 412 device pixels in the top-left corner with light grey (192, 192, 192) right of it and
# below it. The picture's white top and left edge lines measure it.
#
#   picture-scale.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail
pelmora=$1
shots=${2:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xwininfo xrdb import convert
[[ -z "$shots" ]] || mkdir -p "$shots"

grey='#C0C0C0'
white='#FFFFFF'

# The colours of a run of pixels of the shot as "#RRGGBB" words: a row (row Y X0 LENGTH) or a
# column (column X Y0 LENGTH).
colours() { convert "$shot" -crop "$1" +repage -depth 8 txt:- | awk 'NR > 1 { print $3 }'; }
row() { colours "${3}x1+$2+$1"; }
column() { colours "1x${3}+$1+$2"; }
pixel() { row "$2" "$1" 1; }
# How many of the colours, from the first on, are white.
white_run() { awk -v w="$white" '$1 != w { done = 1 } !done { n++ } END { print n + 0 }'; }
# Where the first white one is, counted from 0; nothing when none is.
first_white() {
    awk -v w="$white" '$1 == w && !found { found = NR } END { if (found) print found - 1 }'
}
only_grey() { awk -v g="$grey" '$1 != g { bad++ } END { exit bad > 0 }'; }

pixels_of() { awk -v twips="$1" -v d="$2" 'BEGIN { printf "%d", twips * d / 1440 + 0.5 }'; }

# check CASE DEVICE_DPI [NAME=VALUE...] (the Xft.dpi of the case is set when it is xft*)
check() {
    local name=$1 dpi=$2
    shift 2
    start_display 1600x1200
    [[ $name == xft* ]] && printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge
    start_program "$pelmora" "$@"
    read_geometry
    shot=$work/$name.png
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/"

    local client_w client_h
    client_w=$(pixels_of 9480 "$dpi")
    client_h=$(pixels_of 6180 "$dpi")
    [[ $win_w -eq $client_w ]] || fail "$name: the client area is $win_w wide, not $client_w"

    # The client area starts below the menu bar, where the picture's white left edge begins.
    local top
    top=$(column 0 0 "$win_h" | first_white)
    [[ -n "$top" ]] || fail "$name: no white edge line at the left"
    [[ $((win_h - top)) -eq $client_h ]] \
        || fail "$name: the client area is $((win_h - top)) high, not $client_h"

    local width height
    width=$(row "$top" 0 "$win_w" | white_run)
    height=$(column 0 "$top" "$client_h" | white_run)
    [[ $width -eq 632 && $height -eq 412 ]] \
        || fail "$name: the picture's edge lines are $width x $height pixels, not 632 x 412"
    # Grey right of the picture along its top row and through its middle, and below it.
    row "$top" 632 $((win_w - 632)) | only_grey || fail "$name: not grey right of the top edge"
    row $((top + 200)) 632 $((win_w - 632)) | only_grey || fail "$name: not grey right of it"
    [[ $(pixel 631 $((top + 200))) != "$grey" ]] || fail "$name: the picture ends before x 632"
    [[ $(pixel 300 $((top + 411))) != "$grey" ]] || fail "$name: the picture ends before y 412"
    [[ $(pixel 300 $((top + 412))) == "$grey" ]] || fail "$name: not grey below the picture"
    column 0 $((top + 412)) $((client_h - 412)) | only_grey || fail "$name: not grey below it"
    echo "$name: client area ${win_w}x${client_h}, picture 632x412 device pixels, grey beyond"

    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_end 5
    stop_display
}

check xft120 120
check xft144 144
check font-dpi-120 120 QT_FONT_DPI=120
check scale-factor-2 192 QT_SCALE_FACTOR=2
echo "picture: kept at its own pixel size at 120 and 144 dpi and at scale factor 2"
