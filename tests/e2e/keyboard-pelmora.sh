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

running() { kill -0 "$app_pid" 2>/dev/null; }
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
frame_is() { [[ $(framed_lines) == "$1" ]]; }
# expect_frame WHAT LINES: waits for the frame around LINES.
expect_frame() {
    within_ten_seconds frame_is "$2" \
        || fail "$1: waited 10 s for the frame around line(s) '$2'; it is around '$(framed_lines)'"
}
# A run shows: the board is none of the given ones, and the frame marks its first game.
run_shown() {
    seen=$(board)
    local before
    for before in "$@"; do
        [[ $seen != "$before" ]] || return 1
    done
    frame_is 0
}
# expect_run WHAT BOARD...: waits for a run after WHAT and sets seen to its board.
expect_run() {
    local what=$1
    shift
    wait_until 10 "a run after $what" run_shown "$@"
}
# Alt alone takes the focus from the board to the menu bar and Esc gives it back: once the
# frame has gone and come back, the program has handled every key typed before, in order.
keys_handled() {
    key alt
    wait_until 10 "the frame to go when Alt took the focus to the menu bar" frame_is ""
    key Escape
    wait_until 10 "the frame back on the first game after Esc" frame_is 0
}
# expect_board WHAT BOARD: after the keys before have been handled, the board is BOARD.
expect_board() {
    keys_handled
    wait_until 10 "the board as it was before $1" board_is "$2"
}
[[ -z "$shots" ]] || mkdir -p "$shots"

empty=$(board)

key Return
expect_run "Enter at start" "$empty"
first=$seen
running || fail "Enter at start ended the program"

key Return
running || fail "a second Enter after a run ended the program"
expect_board "a second Enter after a run" "$first"

key alt+c
wait_until 10 "the board cleared by Alt+C" board_is "$empty"
key Return
expect_run "Alt+C and Enter" "$empty" "$first"
second=$seen

# Clear sits at 5640 twips, Top 5520: (376, 368) in the client area.
click_at 400 $((19 + 384))
wait_until 10 "the board cleared by a click on Clear" board_is "$empty"
key Return
expect_run "a click on Clear and Enter" "$empty" "$second"
third=$seen

# The keypad's Enter from an option button: Alt+C clears, Alt+T chooses Take 5 and focuses it.
key alt+c
wait_until 10 "the board cleared by Alt+C" board_is "$empty"
# Take 5's button stands at 120 twips, 1200 down the client area, 1335 by 375.
take5_before=$(region 8 99 89 25)
key alt+t
wait_until 10 "Take 5 chosen by Alt+T" region_is_not 8 99 89 25 "$take5_before"
key KP_Enter
expect_run "the keypad's Enter" "$empty" "$third"
fourth=$seen
running || fail "the keypad's Enter ended the program"
key KP_Enter
expect_board "a second keypad Enter after a run" "$fourth"

# Printing on from the menu, twelve games set with the scroll bar's arrow key, and a run.
key alt+c
wait_until 10 "the board cleared by Alt+C" board_is "$empty"
turn_printing_on
key Tab Tab Tab
for _ in $(seq 1 11); do xdotool key Right; done
key Return
expect_run "a run of twelve games" "$empty"
twelve=$seen
running || fail "a run of twelve games ended the program"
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
expect_board "the keys on the board and the keypad's Enter" "$twelve"

# Tab goes on to Print, Clear and Exit, each showing the focus, and back to the board. Print
# stands at 2160 twips, Clear at 5640, Exit at 7560, all at Top 5520: 144, 376 and 504 px, 368 px
# down the client area, 113 by 33 px.
print_shown=$(region 144 387 113 33)
clear_shown=$(region 376 387 113 33)
exit_shown=$(region 504 387 113 33)
key Tab
expect_frame "Tab" ""
wait_until 10 "Print's focus mark after Tab from the board" \
    region_is_not 144 387 113 33 "$print_shown"
key Tab
wait_until 10 "Clear's focus mark after a second Tab" region_is_not 376 387 113 33 "$clear_shown"
wait_until 10 "Print without its focus mark after a second Tab" \
    region_is 144 387 113 33 "$print_shown"
key Tab
wait_until 10 "Exit's focus mark after a third Tab" region_is_not 504 387 113 33 "$exit_shown"
key Tab
expect_frame "Tab back to the board" 0

key Escape
wait_for_end 5
echo "keyboard: Enter, Alt+C, Clear, keypad Enter, the board's keys, Tab and Esc behaved"
