#!/usr/bin/env bash
# Starts the real program under Xvfb with a private print server as its default printer and
# drives it with keys and clicks only, as a user would: Printing On, a run of Lotto games,
# Print, Clear, Pick 10, another run, Print, the About box, Esc. Then checks the jobs that
# arrived and that the program ended.
#
#   drive-pelmora.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
#
# With SCREENSHOT_DIR, the screenshots and the two printed jobs are kept there.
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool import convert md5sum pdftotext cupsd lpadmin

start_print_server "$private_cups"
start_display 1024x768
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true


[[ -z "$shots" ]] || mkdir -p "$shots"
shot window.png

# The menu bar is 19 pixels high at 96 dpi; the client area starts below it.
menu_y=9
client_y=19

empty=$(board)
clear_off=$(region "${clear_button[@]}")
turn_printing_on

# Five Lotto games: four clicks on the right arrow of the count bar (its right end is 8 px in).
for _ in 1 2 3 4; do click_at 610 $((client_y + 16)); done
key alt+q
wait_until 10 "the run of five Lotto games" board_is_not "$empty"
key alt+p
wait_for_jobs 1
# Clear comes on once the job is handed over.
wait_until 10 "Clear on after the first Print" region_is_not "${clear_button[@]}" "$clear_off"
key alt+c
wait_until 10 "the board cleared" board_is "$empty"

# Pick 10 (Alt+P belongs to Pick 10 once Print is off again), a run, its print.
key alt+p
key alt+q
wait_until 10 "the run of five Pick 10 games" board_is_not "$empty"
shot board.png
key alt+p
wait_for_jobs 2

# The About box, answered with Enter.
click_at 82 "$menu_y"
wait_for_windows 2
key Down Return
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About Pelmora New Dari for Windows 95$' \
    | head -n 1 || true)
[[ -n "$about" ]] || fail "the About box did not show"
[[ -z "$shots" ]] || import -window "$about" "$shots/about.png"
xdotool windowfocus --sync "$about" 2>/dev/null || true
key Return
wait_for_windows 1

# Without a window manager nothing gives the focus back once the box has gone.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
key Escape
wait_for_end 5

# Two jobs: five Lotto games, then five Pick 10 games of two lines each.
mapfile -t jobs < <(find "$work/cups/out" -name 'job-*' -type f | sort -V)
[[ ${#jobs[@]} -eq 2 ]] || fail "expected 2 jobs, found ${#jobs[@]}"
check_job() {
    local job=$1 lines_per_game=$2 text
    text=$(pdftotext -layout "$job" - 2>/dev/null) || fail "$job is no PDF"
    grep -q 'Pelmora New Dari for Windows 95' <<<"$text" || fail "$job has no title"
    grep -q 'Good Luck !!!' <<<"$text" || fail "$job has no greeting"
    for game in 1 2 3 4 5; do
        grep -Eq "\[Game $game \]" <<<"$text" || fail "$job has no game $game"
    done
    grep -Eq '\[Game 6' <<<"$text" && fail "$job has more than five games"
    local numbered
    numbered=$(grep -cE '^ *(\[Game [0-9]+ \] +)?[0-9]+ +([-S] +[0-9]+ *)+$' <<<"$text")
    [[ $numbered -eq $((5 * lines_per_game)) ]] \
        || fail "$job has $numbered lines of numbers, expected $((5 * lines_per_game))"
}
[[ -z "$shots" ]] || cp "${jobs[0]}" "$shots/lotto-job.pdf"
[[ -z "$shots" ]] || cp "${jobs[1]}" "$shots/pick10-job.pdf"
check_job "${jobs[0]}" 1
grep -q ' S ' <<<"$(pdftotext -layout "${jobs[0]}" -)" || fail "the Lotto job has no supplementary mark"
check_job "${jobs[1]}" 2
echo "end to end: 2 jobs checked, the program ended on Esc"
