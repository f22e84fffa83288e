#!/usr/bin/env bash
# The real program under Xvfb, typed to through the X test extension at the real focus, each key
# 10 ms after the one before: an access key does what its button does in its own event, so the
# next key meets the state it made. From a run on the board, Alt+C, a game's access key and Enter
# give a new run of that game (each of the five, Alt+P choosing Pick 10 while Print is off); with
# the print server answering 2 s late (paused), Alt+P then Esc ends the program and its Print
# arrives, exactly one document.
#
#   keys-at-once.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xclip import convert md5sum cupsd lpadmin lpstat

start_print_server "$private_cups"
scheduler=$(cat "$work/cups/cupsd.pid")
# A paused server would not stop at the end; it goes on before the shared clean-up.
trap 'kill -CONT "$scheduler" 2>/dev/null; stop_display; stop_print_server; rm -rf "$work"' EXIT
start_display 1024x768
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
[[ -z "$shots" ]] || mkdir -p "$shots"

fast() { xdotool key --delay 10 "$@"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# new_run EMPTY BEFORE: the board shows games, and not those it showed before.
new_run() { [[ $(board) != "$1" && $(board) != "$2" ]]; }
# The game of the run on the board, as Ctrl+C copies it ("Win 4, game 1: ...").
copied_game() { clipboard | sed -n -E '1s/, game 1:.*//p'; }
copied_is() { [[ $(copied_game) == "$1" ]]; }

empty=$(board)
turn_printing_on
key alt+q
wait_until 10 "the first run" board_is_not "$empty"

for row in "w:Win 4" "n:Numbers" "t:Take 5" "p:Pick 10" "l:Lotto"; do
    letter=${row%%:*} game=${row#*:}
    before=$(board)
    xclip -selection clipboard </dev/null
    fast alt+c "alt+$letter" Return
    wait_until 10 "a new run after Alt+C, Alt+${letter^^} and Enter" new_run "$empty" "$before"
    shot "run-$letter.png"
    key ctrl+c
    within_ten_seconds copied_is "$game" \
        || fail "Alt+C, Alt+${letter^^} and Enter ran '$(copied_game)', not $game"
done
[[ $(jobs_arrived) -eq 0 ]] || fail "a job arrived without Print"

# Print is on after the last run; the server is paused, so it answers only once it goes on.
kill -STOP "$scheduler"
fast alt+p Escape
wait_for_end 5
sleep 2
kill -CONT "$scheduler"
wait_until 12 "the document of Alt+P before Esc" holds_jobs 1
sleep 2
[[ $(jobs_arrived) -eq 1 ]] || fail "Alt+P then Esc gave $(jobs_arrived) documents, not 1"
echo "keys at once: Alt+C, each game's key and Enter ran that game; Alt+P then Esc printed once"
