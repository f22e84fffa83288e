#!/usr/bin/env bash
# Starts the real program under Xvfb with a private print server as its default printer, runs
# twenty Lotto games from the keyboard through the X test extension, presses Ctrl+C on the board
# and reads the clipboard back as another program does (xclip): every game, in board order, one
# a line with its game and its number, the same games the Print then sends.
#
#   copy-pelmora.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xclip cupsd lpadmin pdftotext import

start_print_server "$private_cups"
start_display 1024x768
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
turn_printing_on

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
holds_games() { [[ $(clipboard | grep -c .) -eq $1 ]]; }

# From Do Quick Picks: Tab past Exit and the game group to the scroll bar, End for twenty
# games, Enter for the run, which leaves the focus on the board; then Ctrl+C there.
xdotool key --delay 60 Tab Tab Tab End Return ctrl+c
within_ten_seconds holds_games 20 \
    || fail "the clipboard did not hold 20 games after Ctrl+C (it holds: '$(clipboard)')"
shot copied.png
copied=$(clipboard)
echo "$copied"
line='^Lotto, game ([0-9]+): [0-9]+( - [0-9]+){5} S [0-9]+$'
game=0
while IFS= read -r copied_line; do
    game=$((game + 1))
    [[ "$copied_line" =~ $line && ${BASH_REMATCH[1]} -eq $game ]] \
        || fail "copied line $game is not Lotto's game $game: '$copied_line'"
done <<<"$copied"

# Ctrl+C left the print document as it was: Print (Alt+P) sends the same games, once.
xdotool key --delay 60 alt+p
wait_for_jobs 1
job=$(find "$work/cups/out" -name 'job-*' -type f | head -n 1)
printed=$(pdftotext -layout "$job" - | sed -n -E 's/^ *\[Game *([0-9]+) *\] +/\1: /p' \
    | sed -E 's/ +/ /g; s/ $//')
[[ "$(sed -E 's/^Lotto, game //' <<<"$copied")" == "$printed" ]] \
    || fail "the copied games are not the printed ones: copied '$copied', printed '$printed'"

xdotool key Escape
wait_for_end 10
echo "Ctrl+C on the board: 20 Lotto games read back from the clipboard, the printed ones"
