#!/usr/bin/env bash
# Starts the real program under Xvfb and types to it through the X test extension, as from a
# keyboard, with the focus wherever the program puts it: Enter runs, a second Enter changes
# nothing and ends nothing, Alt+C and a click on Clear make Enter run again, the keypad's Enter
# runs from an option button, and Esc ends the program with status 0.
#
#   keyboard-pelmora.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
shots=${2:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool import convert md5sum

start_display 1024x768
export HOME=$work/home
mkdir -p "$HOME"
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

key() { xdotool key --delay 60 "$@"; sleep 0.5; }
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.5; }
running() { kill -0 "$app_pid" 2>/dev/null; }
# The pixels of the result board (the client area starts below the 19-pixel menu bar).
board() {
    local shot
    shot=$(mktemp "$work/shot-XXXXXX.png")
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/keys-$(date +%s%N).png"
    convert "$shot" -crop 524x326+100+62 +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
[[ -z "$shots" ]] || mkdir -p "$shots"

empty=$(board)

key Return
running || fail "Enter at start ended the program"
first=$(board)
[[ "$first" != "$empty" ]] || fail "Enter at start did not run"

key Return
running || fail "a second Enter after a run ended the program"
[[ $(board) == "$first" ]] || fail "a second Enter after a run changed the board"

key alt+c
[[ $(board) == "$empty" ]] || fail "Alt+C did not clear the board"
key Return
second=$(board)
[[ "$second" != "$empty" && "$second" != "$first" ]] || fail "Enter after Alt+C did not run"

# Clear sits at 5640 twips, Top 5520: (376, 368) in the client area.
click_at 400 $((19 + 384))
[[ $(board) == "$empty" ]] || fail "a click on Clear did not clear the board"
key Return
third=$(board)
[[ "$third" != "$empty" && "$third" != "$second" ]] || fail "Enter after clicking Clear did not run"

# The keypad's Enter from an option button: Alt+C clears, Alt+T chooses Take 5 and focuses it.
key alt+c
key alt+t
key KP_Enter
running || fail "the keypad's Enter ended the program"
fourth=$(board)
[[ "$fourth" != "$empty" && "$fourth" != "$third" ]] || fail "the keypad's Enter did not run"
key KP_Enter
[[ $(board) == "$fourth" ]] || fail "a second keypad Enter after a run changed the board"

key Escape
wait_for_end 5
echo "keyboard: Enter, Alt+C, Clear, keypad Enter and Esc behaved"
