#!/usr/bin/env bash
# Starts the real program under Xvfb and types to it through the X test extension, as from a
# keyboard, with the focus wherever the program puts it: Enter runs, a second Enter changes
# nothing and ends nothing, Alt+C and a click on Clear make Enter run again, the keypad's Enter
# runs from an option button, the arrows, Home and End move the board's dashed frame from game
# to game (and so does a click on a line), Tab goes on from the board to Print, Clear and Exit,
# and Esc ends the program with status 0.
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

key_pause=0.5
click_pause=0.5
running() { kill -0 "$app_pid" 2>/dev/null; }
# The pixels of the result board (the client area starts below the 19-pixel menu bar).
board() {
    local shot
    shot=$(mktemp "$work/shot-XXXXXX.png")
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/keys-$(date +%s%N).png"
    convert "$shot" -crop 524x326+100+62 +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
# The pixels of a rectangle of the window, as a checksum: region X Y WIDTH HEIGHT.
region() {
    import -window "$wid" "$work/region.png"
    convert "$work/region.png" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
# The lines around which the board draws its dashed frame: a black pixel on the row just above
# the line (lines are 25 px high, 32 px apart from 48 px down the client area, at 104 and 368 px
# from its left).
framed_lines() {
    local shot index left top black found=
    shot=$(mktemp "$work/shot-XXXXXX.png")
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/frame-$(date +%s%N).png"
    for index in $(seq 0 19); do
        left=$((index < 10 ? 104 : 368))
        top=$((48 + 32 * (index % 10)))
        black=$(convert "$shot" -crop "200x1+$left+$((19 + top - 2))" +repage txt:- \
            | grep -c '#000000' || true)
        ((black == 0)) || found+="$index "
    done
    echo "${found% }"
}
expect_frame() {
    local framed
    framed=$(framed_lines)
    [[ "$framed" == "$2" ]] || fail "$1: the frame is around line(s) '$framed', not '$2'"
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

# Printing on from the menu, twelve games set with the scroll bar's arrow key, and a run.
key alt+c
click_at 30 9
key Down Right Down Return
key Tab Tab Tab
for _ in $(seq 1 11); do xdotool key Right; done
key Return
running || fail "a run of twelve games ended the program"
twelve=$(board)
expect_frame "after the run" 0
key Down
expect_frame "Down" 1
key Down
expect_frame "a second Down" 2
key End
expect_frame "End" 11
key Home
expect_frame "Home" 0
key Right
expect_frame "Right" 10
key Left
expect_frame "Left" 0
# A click on the fourth line (its middle 12 px below its Top of 144 px) makes it current.
click_at 200 $((19 + 144 + 12))
expect_frame "a click on the fourth line" 3
key Home
expect_frame "Home after the click" 0
key KP_Enter
[[ $(board) == "$twelve" ]] || fail "the keys on the board or the keypad's Enter changed it"

# Tab goes on to Print, Clear and Exit, each showing the focus, and back to the board. Print
# stands at 2160 twips, Clear at 5640, Exit at 7560, all at Top 5520: 144, 376 and 504 px, 368 px
# down the client area, 113 by 33 px.
print_shown=$(region 144 387 113 33)
clear_shown=$(region 376 387 113 33)
exit_shown=$(region 504 387 113 33)
key Tab
expect_frame "Tab" ""
[[ $(region 144 387 113 33) != "$print_shown" ]] || fail "Tab from the board did not reach Print"
key Tab
[[ $(region 376 387 113 33) != "$clear_shown" ]] || fail "a second Tab did not reach Clear"
[[ $(region 144 387 113 33) == "$print_shown" ]] || fail "Print kept its focus mark"
key Tab
[[ $(region 504 387 113 33) != "$exit_shown" ]] || fail "a third Tab did not reach Exit"
key Tab
expect_frame "Tab back to the board" 0

key Escape
wait_for_end 5
echo "keyboard: Enter, Alt+C, Clear, keypad Enter, the board's keys, Tab and Esc behaved"
