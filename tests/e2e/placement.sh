#!/usr/bin/env bash
# Where the real window opens, read back from the X server, on screens of three sizes without a
# window manager: centred with its outer size (client area and menu bar; X11 tells no frame
# before the window is first shown), half a pixel at most off the centring in twips, negative
# on a screen smaller than the window. Then a resize from outside does not change its size, and
# Esc ends the program with status 0. Above 96 dpi (Xft.dpi 120 and 144, Qt's scale factor 2)
# Qt scales the window by 1.25, 1.5 and 2: it is centred all the same, within half of one of
# its own pixels.
#
#   placement.sh PELMORA
set -euo pipefail
pelmora=$1
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xwininfo import convert

# within_own_half_pixel ACTUAL EXPECTED RATIO: the window is placed on whole pixels of its own,
# RATIO screen pixels each (half of one off at most), and its place and its size in screen pixels
# are rounded once more (half a screen pixel each).
within_own_half_pixel() {
    awk -v a="$1" -v e="$2" -v r="$3" 'BEGIN { d = a - e; if (d < 0) d = -d; exit !(d <= r / 2 + 1) }'
}

has_size() {
    read_geometry
    [[ ${win_w}x${win_h} == "$1" ]]
}

check_screen() {
    local screen_w=${1%x*} screen_h=${1#*x}
    start_display "$1"
    start_program "$pelmora"
    read_geometry
    [[ $win_w -eq 632 ]] || fail "$1: the window is $win_w pixels wide, not 632"
    ((win_h > 412 && win_h < 412 + 40)) || fail "$1: the window is $win_h high: no menu bar?"
    local left top
    left=$(centred_start "$screen_w" "$win_w")
    top=$(centred_start "$screen_h" "$win_h")
    within_half_pixel "$win_x" "$left" || fail "$1: Left is $win_x, the centring gives $left"
    within_half_pixel "$win_y" "$top" || fail "$1: Top is $win_y, the centring gives $top"
    echo "$1: ${win_w}x${win_h} at ($win_x, $win_y); centring gives ($left, $top)"

    # Nothing holds the size but the program itself: without a window manager the X server
    # resizes the window at once, and the program takes its own size back.
    local fixed=${win_w}x${win_h}
    xdotool windowsize "$wid" 900 700
    wait_until 10 "the window to take its size $fixed back after a resize to 900x700" \
        has_size "$fixed"

    # Without a window manager nothing gives the window the focus.
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_end 5
    stop_display
}

# check_scaled CASE RATIO [NAME=VALUE...]: the Xft.dpi of an xft<dpi> case is set first.
check_scaled() {
    local name=$1 ratio=$2
    shift 2
    start_display 1600x1200
    [[ $name == xft* ]] && printf 'Xft.dpi:\t%s\n' "${name#xft}" | xrdb -nocpp -merge
    start_program "$pelmora" QT_LOGGING_RULES=pelmora.window.info=true "$@"
    read_geometry
    local width
    width=$(awk -v r="$ratio" 'BEGIN { printf "%d", 632 * r + 0.5 }')
    [[ $win_w -eq $width ]] || fail "$name: the window is $win_w pixels wide, not $width"
    local left top
    left=$(centred_start 1600 "$win_w")
    top=$(centred_start 1200 "$win_h")
    within_own_half_pixel "$win_x" "$left" "$ratio" \
        || fail "$name: Left is $win_x, the centring gives $left"
    within_own_half_pixel "$win_y" "$top" "$ratio" \
        || fail "$name: Top is $win_y, the centring gives $top"
    echo "$name: ${win_w}x${win_h} at ($win_x, $win_y); centring gives ($left, $top)"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_end 5
    stop_display
}

check_screen 1280x1024
check_screen 800x600
check_screen 600x400
check_scaled xft120 1.25
check_scaled xft144 1.5
check_scaled scale-factor-2 2 QT_SCALE_FACTOR=2
echo "placement: centred on three screens and at three scales, size kept, Esc ends with status 0"
