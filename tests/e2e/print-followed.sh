#!/usr/bin/env bash
# The real program under a real window manager (openbox) on Xvfb, its job followed after the
# hand-over through a private print server: with the printer paused, a notice opens beside the
# window, which keeps working under it (Clear and a new run); once the printer goes on and its
# backend fails the job (abort-job), the notice gives way to a warning, and Alt+A at the real focus
# presses its Print Again button: exactly one new job arrives, with the games of the first run.
#
#   print-followed.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool xprop xclip openbox import convert md5sum cupsd lpadmin lpstat \
    cupsenable cupsdisable pdftotext

start_print_server "$private_cups"
# No notification service, whatever desktop the test runs in: the notice is the window's own.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
start_display 1024x768
export XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
start_window_manager
[[ -z "$shots" ]] || mkdir -p "$shots"

cupsdisable Test
lpadmin -p Test -v fail:/ -o printer-error-policy=abort-job
start_program "$pelmora"
jobs_known() { lpstat -W all -o 2>/dev/null | wc -l; }
knows_jobs() { [[ $(jobs_known) -eq $1 ]]; }
none_pending() { [[ $(lpstat -W not-completed -o 2>/dev/null | wc -l) -eq 0 ]]; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
copied() { [[ -n $(clipboard) ]]; }
# The games of a job as the board copies them ("1: 52 - 32 - 35 - 8 - 4 - 15 S 21").
printed_games() {
    pdftotext -layout "$1" - | sed -n -E 's/^ *\[Game *([0-9]+) *\] +/\1: /p' | sed -E 's/ +/ /g; s/ $//'
}

empty=$(board)
turn_printing_on
key alt+q
wait_until 10 "the first run" board_is_not "$empty"
first_run=$(board)
key ctrl+c
within_ten_seconds copied || fail "the board's games were not copied"
first_games=$(sed -E 's/^Lotto, game //' <<<"$(clipboard)")
key alt+p
wait_until 10 "the job at the server" knows_jobs 1
wait_for_windows 2 "(the notice that the printer is paused)"
shot notice.png
[[ -z "$shots" ]] || import -window root "$shots/notice-on-screen.png"

# Moved off the board, which is read from the screen.
other_window() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v "^$wid$" | head -n 1; }
notice=$(other_window)
xdotool windowmove --sync "$notice" 0 650 2>/dev/null || true

# The notice leaves the window working, the keys where they were: Clear and a new run under it.
key alt+c
wait_until 10 "the board cleared under the notice" board_is "$empty"
key alt+q
wait_until 10 "a second run under the notice" board_is_not "$empty"
[[ $(board) != "$first_run" ]] || fail "the second run shows the first run's games"
[[ $(jobs_known) -eq 1 ]] || fail "a job went without Print"

# The printer goes on and fails the job: one warning, in place of the notice.
cupsenable Test
wait_until 30 "the job aborted" none_pending
warning_in_place_of_the_notice() {
    local other
    other=$(other_window)
    [[ -n "$other" && "$other" != "$notice" && $(program_windows) -eq 2 ]]
}
wait_until 10 "the warning in place of the notice" warning_in_place_of_the_notice
shot warning.png
[[ -z "$shots" ]] || import -window root "$shots/warning-on-screen.png"

# Print Again, by its access key at the focus the window manager gave the warning.
lpadmin -p Test -v capture:/
key alt+a
wait_for_jobs 1
wait_for_windows 1 "(the warning closed)"
sleep 3
[[ $(jobs_arrived) -eq 1 ]] || fail "$(jobs_arrived) jobs arrived for one Print Again"
[[ $(jobs_known) -eq 2 ]] || fail "expected the failed job and one more, the server knows $(jobs_known)"
job=$(find "$work/cups/out" -name 'job-*' -type f | head -n 1)
[[ "$(printed_games "$job")" == "$first_games" ]] \
    || fail "printed again: '$(printed_games "$job")', the first run: '$first_games'"
shot after-print-again.png

key Escape
wait_for_end 10
echo "followed: a notice beside the working window, the warning, one job printed again"
