#!/usr/bin/env bash
# The real window under a real window manager (openbox) on Xvfb: its title, its place with the
# frame, the frame hints it gives (no maximise, no resize), a resize through the window manager
# that the fixed size refuses, and Alt+F4 ending the program with status 0; its place with the
# frame when -display names the window manager's screen and DISPLAY another one; then its place
# with the frame at 120 and 144 dpi and at Qt's scale factor 2.
#
#   window-manager.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail
pelmora=$1
shots=${2:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xwininfo xprop openbox import convert

start_display 1280x1024
# The window manager's own settings only: keys as it ships them (Alt+F4 closes).
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
start_window_manager

start_program "$pelmora"
[[ -z "$shots" ]] || { mkdir -p "$shots" && import -window root "$shots/openbox.png"; }

title=$(xprop -id "$wid" _NET_WM_NAME)
[[ "$title" == '_NET_WM_NAME(UTF8_STRING) = "Pelmora New Dari for Windows 95"' ]] \
    || fail "title: $title"

# Motif hints: flags, functions, decorations. Maximise is 0x10 among the functions and 0x40
# among the decorations.
read -r flags functions decorations < <(xprop -id "$wid" _MOTIF_WM_HINTS \
    | sed -E 's/.*= //; s/,//g' | awk '{ print $1, $2, $3 }')
((flags & 1 && !(functions & 0x10))) || fail "the Motif functions offer maximise: $functions"
((flags & 2 && !(decorations & 0x40))) || fail "the Motif decorations offer maximise: $decorations"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "the window cannot be closed: $actions"
grep -Eq '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$actions" \
    && fail "the window manager allows maximise or resize: $actions"

# The window manager tells the frame when asked before the first show, so the frame is centred
# with its whole outer size: frame, menu bar and client area. It counts the frame in screen
# pixels; at a RATIO above 1 the window is placed on whole pixels of its own, RATIO screen pixels
# each, and its place and size in screen pixels are rounded once more.
#   check_frame_centring CASE RATIO
check_frame_centring() {
    local name=$1 ratio=$2
    read_geometry
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS \
        | sed -E 's/.*= //; s/,//g')
    local outer_w=$((win_w + frame_left + frame_right)) outer_h=$((win_h + frame_top + frame_bottom))
    local left top tolerance
    left=$(centred_start 1280 "$outer_w")
    top=$(centred_start 1024 "$outer_h")
    tolerance=$(awk -v r="$ratio" 'BEGIN { print (r == 1) ? 0.5 : r / 2 + 1 }')
    within "$((win_x - frame_left))" "$left" "$tolerance" \
        || fail "$name: the frame's Left is $((win_x - frame_left)), the centring gives $left"
    within "$((win_y - frame_top))" "$top" "$tolerance" \
        || fail "$name: the frame's Top is $((win_y - frame_top)), the centring gives $top"
    echo "$name: ${outer_w}x${outer_h} with the frame ($frame_left $frame_right $frame_top" \
        "$frame_bottom), at ($((win_x - frame_left)), $((win_y - frame_top))), centring gives" \
        "($left, $top)"
}
within() { awk -v a="$1" -v e="$2" -v t="$3" 'BEGIN { d = a - e; if (d < 0) d = -d; exit !(d <= t) }'; }

check_frame_centring "96 dpi" 1
echo "openbox: Motif functions $functions, decorations $decorations"

# The window manager handles what it is told in order: once it shows a title set after the
# resize, it has answered the resize too.
size=${win_w}x${win_h}
has_size() {
    read_geometry
    [[ ${win_w}x${win_h} == "$1" ]]
}
shows_title() { xprop -id "$wid" _NET_WM_VISIBLE_NAME | grep -qF "= \"$1\""; }
xdotool windowsize "$wid" 900 700
xdotool set_window --name "resize asked" "$wid"
wait_until 10 "the window manager to show the title set after the resize" shows_title "resize asked"
xdotool set_window --name "Pelmora New Dari for Windows 95" "$wid"
wait_until 10 "the window at its size $size after a resize to 900x700 through the window manager" \
    has_size "$size"

# Keys go to the window that has the focus: wait until the window manager has given it ours,
# which takes a while on a busy machine.
take_the_focus() {
    local attempt
    for attempt in $(seq 1 50); do
        [[ "$(xdotool getactivewindow 2>/dev/null)" == "$wid" ]] && break
        xdotool windowactivate "$wid" 2>/dev/null || true
        sleep 0.1
    done
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$wid" ]] || fail "the window never got the focus"
}
take_the_focus
xdotool key alt+F4
wait_for_end 5
echo "window manager: title, place and hints checked; Alt+F4 ended the program with status 0"

# -display names the window manager's screen while DISPLAY names another, bare one: the window
# opens where -display says, and is centred there with the frame that window manager draws.
exec {bare_fd}<> <(:)
Xvfb -displayfd "$bare_fd" -screen 0 800x600x24 -nolisten tcp >"$work/bare-xvfb.log" 2>&1 &
bare_pid=$!
trap 'kill "$bare_pid" 2>/dev/null || true; stop_display; stop_print_server; rm -rf "$work"' EXIT
read -r -t 20 -u "$bare_fd" bare_number || fail "the second Xvfb did not start"
exec {bare_fd}<&-
start_program "$pelmora" DISPLAY=":$bare_number" -- -display "$DISPLAY"
check_frame_centring "-display $DISPLAY with DISPLAY=:$bare_number" 1
take_the_focus
xdotool key alt+F4
wait_for_end 5
kill "$bare_pid" 2>/dev/null || true
wait "$bare_pid" 2>/dev/null || true

# Centred with the frame above 96 dpi too: Xft.dpi 120 and 144, Qt's scale factor 2.
for scaled in "xft120 1.25" "xft144 1.5" "scale-factor-2 2 QT_SCALE_FACTOR=2"; do
    read -r name ratio setting <<<"$scaled"
    dpi=96
    [[ $name == xft* ]] && dpi=${name#xft}
    printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge
    start_program "$pelmora" ${setting:+"$setting"}
    check_frame_centring "$name" "$ratio"
    take_the_focus
    xdotool key alt+F4
    wait_for_end 5
done
echo "window manager: centred with its frame at 120 and 144 dpi and at scale factor 2"
