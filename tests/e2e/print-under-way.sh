#!/usr/bin/env bash
# The real program under Xvfb printing to a private print server that is paused (SIGSTOP) while
# Print is under way: the window keeps answering (its menu and the About box open through the X
# test extension), exactly one job arrives once the server goes on, and Esc during a Print to a
# paused server ends the program at once, its print process printing the run once the server
# goes on.
#
#   print-under-way.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool import convert md5sum cupsd lpadmin lpstat

start_print_server "$private_cups"
scheduler=$(cat "$work/cups/cupsd.pid")
# A paused server would not stop at the end; it goes on before the shared clean-up.
trap 'kill -CONT "$scheduler" 2>/dev/null; stop_display; stop_print_server; rm -rf "$work"' EXIT
start_display 1024x768
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

jobs_pending() { lpstat -W not-completed -o 2>/dev/null | wc -l; }

[[ -z "$shots" ]] || mkdir -p "$shots"
menu_y=9

empty=$(board)
clear_off=$(region "${clear_button[@]}")
# All the jobs the server knows, printed or not.
jobs_known() { lpstat -W all -o 2>/dev/null | wc -l; }

# Printing On, then a run of one Lotto game.
turn_printing_on
key alt+q
wait_until 10 "the run of one Lotto game" board_is_not "$empty"

# Print to the paused server: the look-up waits (Clear goes off), the window answers.
kill -STOP "$scheduler"
key alt+p
wait_until 10 "Clear off while Print waits" region_is "${clear_button[@]}" "$clear_off"
click_at 28 "$menu_y"
wait_for_windows 2 "(the Pelmora menu while Print waits)"
[[ $(titled_windows) -eq 1 ]] || fail "a box showed instead of the menu while Print waited"
shot menu-during-print.png
key Escape
wait_for_windows 1 "(the menu closed while Print waits)"
click_at 82 "$menu_y"
wait_for_windows 2 "(the Help menu while Print waits)"
key Down Return
about=$(timeout 10 xdotool search --sync --onlyvisible \
    --name '^About Pelmora New Dari for Windows 95$' | head -n 1 || true)
[[ -n "$about" ]] || fail "the About box did not show while Print waited"
xdotool windowfocus --sync "$about" 2>/dev/null || true
key Return
wait_for_windows 1 "(the About box closed while Print waits)"
[[ $(jobs_arrived) -eq 0 ]] || fail "a job arrived at a paused server"

# The server goes on: the Print ends with one job.
kill -CONT "$scheduler"
for _ in $(seq 1 100); do
    [[ $(jobs_arrived) -ge 1 ]] && break
    sleep 0.1
done
[[ $(jobs_arrived) -eq 1 ]] || fail "expected 1 job after the server went on, $(jobs_arrived) arrived"
known=$(jobs_known)

# Clear, another run, Print to the paused server, then Esc: the program ends at once.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
wait_until 10 "Clear on after the first Print" region_is_not "${clear_button[@]}" "$clear_off"
key alt+c
wait_until 10 "the board cleared" board_is "$empty"
key alt+q
wait_until 10 "the second run" board_is_not "$empty"
kill -STOP "$scheduler"
key alt+p
wait_until 10 "Clear off while the second Print waits" \
    region_is "${clear_button[@]}" "$clear_off"
started=$(date +%s%N)
xdotool key Escape
wait_for_end 5
ended_ms=$((($(date +%s%N) - started) / 1000000))
kill -CONT "$scheduler"
# The Print under way at Esc goes on in the print process: once the server answers again, it
# arrives, once.
print_under_way_arrived() { [[ $(jobs_arrived) -ge 2 ]]; }
wait_until 12 "the Print under way at Esc to arrive once the server went on" print_under_way_arrived
[[ $(jobs_arrived) -eq 2 ]] || fail "the Print under way at Esc gave $(($(jobs_arrived) - 1)) jobs, not 1"
[[ $(jobs_pending) -eq 0 ]] || fail "a job waits at the server after Esc: $(lpstat -W not-completed -o)"
echo "print under way: menus and About opened during Print, one job, Esc ended the program in ${ended_ms} ms and its Print arrived"
