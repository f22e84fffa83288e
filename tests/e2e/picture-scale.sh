#!/usr/bin/env bash
# The background picture at resolutions above 96 dpi, in the real window on Xvfb.
#  - Where Qt scales the window for the screen (Xft.dpi 120 and 144: 1.25 and 1.5 screen pixels
#    to one of the window's; Qt's scale factor 2), the client area is 632 x 412 of the window's
#    pixels and the picture fills it: its white edge lines run the whole top and left edges, its
#    blue field reaches the right and bottom edges, and it is the picture drawn for that many
#    screen pixels, pixel for pixel, not the 632 x 412 one enlarged.
#  - Where the window's own pixels are more than 96 to the inch without scaling (QT_FONT_DPI with
#    QT_ENABLE_HIGHDPI_SCALING=0), the client area keeps its 9480 x 6180 twips and grows, while
#    the picture keeps its 632 x 412 pixels in the top-left corner, light grey (192, 192, 192)
#    right of it and below it.
#
#   picture-scale.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail
pelmora=$1
shots=${2:-}
resources=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../window/resources" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xwininfo xrdb import convert compare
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
only_field_blue() { awk '$1 != "#0033CC" && $1 != "#003399" { bad++ } END { exit bad > 0 }'; }

scaled() { awk -v n="$1" -v r="$2" 'BEGIN { printf "%d", n * r + 0.5 }'; }

# The pixels in which two images of one size differ (compare's status says whether any do).
pixels_apart() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'; }

# Starts the program for a case and takes its shot; sets shot, win_w, win_h and top (the first
# row of the client area, where the picture's white left edge line begins).
# start_case CASE [NAME=VALUE...] (the Xft.dpi of an xft<dpi>[-...] case is set first)
start_case() {
    local name=$1
    shift
    start_display 1600x1200
    local dpi=${name#xft}
    [[ $name == xft* ]] && printf 'Xft.dpi:\t%s\n' "${dpi%%-*}" | xrdb -nocpp -merge
    start_program "$pelmora" "$@"
    read_geometry
    shot=$work/$name.png
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/"
    top=$(column 0 0 "$win_h" | first_white)
    [[ -n "$top" ]] || fail "$name: no white edge line at the left"
}

end_case() {
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_end 5
    stop_display
}

# check_filled CASE RATIO PICTURE [NAME=VALUE...]
check_filled() {
    local name=$1 ratio=$2 file=$3
    local picture=$resources/$file
    shift 3
    start_case "$name" "$@"
    local client_w client_h line
    client_w=$(scaled 632 "$ratio")
    client_h=$(scaled 412 "$ratio")
    line=$(scaled 1 "$ratio")
    [[ $win_w -eq $client_w ]] || fail "$name: the client area is $win_w wide, not $client_w"
    [[ $((win_h - top)) -eq $client_h ]] \
        || fail "$name: the client area is $((win_h - top)) high, not $client_h"

    local width height
    width=$(row "$top" 0 "$win_w" | white_run)
    height=$(column 0 "$top" "$client_h" | white_run)
    [[ $width -eq $client_w && $height -eq $client_h ]] \
        || fail "$name: the white edge lines are $width x $height, the client area $client_w x $client_h"
    # No control stands at the right edge or along the bottom: bare field up to the last pixel.
    column $((win_w - 1)) $((top + line)) $((client_h - line)) | only_field_blue \
        || fail "$name: the right edge of the client area is not the flag's blue field"
    row $((win_h - 1)) "$line" $((client_w - line)) | only_field_blue \
        || fail "$name: the bottom edge of the client area is not the flag's blue field"

    # The arms, where no control covers them yet: the picture drawn for the ratio, pixel for
    # pixel. The 632 x 412 picture enlarged to the same size is far from it, which shows that
    # the comparison tells the two apart.
    local arms
    arms="$(scaled 449 "$ratio")x$(scaled 314 "$ratio")+$(scaled 104 "$ratio")+$(scaled 48 "$ratio")"
    convert "$shot" -crop "${arms%%+*}+$(scaled 104 "$ratio")+$((top + $(scaled 48 "$ratio")))" \
        +repage "$work/shown.png"
    convert "$picture" -crop "$arms" +repage "$work/drawn.png"
    convert "$resources/background.png" -resize "${client_w}x${client_h}!" -crop "$arms" +repage \
        "$work/enlarged.png"
    local all apart enlarged
    all=$(($(scaled 449 "$ratio") * $(scaled 314 "$ratio")))
    apart=$(pixels_apart "$work/shown.png" "$work/drawn.png")
    enlarged=$(pixels_apart "$work/enlarged.png" "$work/drawn.png")
    ((apart * 1000 <= all)) || fail "$name: $apart of the arms' $all pixels differ from $file"
    ((enlarged * 5 >= all)) || fail "$name: the enlarged picture differs in only $enlarged pixels"
    echo "$name: client area ${client_w}x${client_h} filled by $file; the arms differ from it in" \
        "$apart of $all pixels, from the enlarged picture in $enlarged"
    end_case
}

# check_pixel_size CASE DPI [NAME=VALUE...]
check_pixel_size() {
    local name=$1 dpi=$2
    shift 2
    start_case "$name" "$@"
    local client_w client_h
    client_w=$(awk -v d="$dpi" 'BEGIN { printf "%d", 9480 * d / 1440 + 0.5 }')
    client_h=$(awk -v d="$dpi" 'BEGIN { printf "%d", 6180 * d / 1440 + 0.5 }')
    [[ $win_w -eq $client_w ]] || fail "$name: the client area is $win_w wide, not $client_w"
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
    echo "$name: client area ${win_w}x${client_h}, picture 632x412 pixels, grey beyond"
    end_case
}

check_filled xft120 1.25 background@1.25x.png
check_filled xft144 1.5 background@1.5x.png
check_filled scale-factor-2 2 background@2x.png QT_SCALE_FACTOR=2
check_pixel_size font-dpi-144 144 QT_FONT_DPI=144 QT_ENABLE_HIGHDPI_SCALING=0
check_pixel_size xft120-unscaled 120 QT_ENABLE_HIGHDPI_SCALING=0
echo "picture: fills the client area at 120 and 144 dpi and at scale factor 2, drawn for the" \
    "screen; at 144 and 120 dpi unscaled, its own 632 x 412 pixels with grey beyond"
