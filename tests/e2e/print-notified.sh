#!/usr/bin/env bash
# The real program under a real window manager (openbox) on Xvfb, on a desktop with a
# notification service (a stand-in, notification-standin.py, on a private session bus), its jobs
# followed through a private print server: two Prints to a paused printer are told in one
# notification, replaced in place with their count, and no window of the program's own opens;
# Clear and a new run reach the window meanwhile; once the printer goes on, both jobs print and
# the notification is closed. A notification still up when the program ends is closed with it.
#
#   print-notified.sh PELMORA PRIVATE_CUPS_SH
set -euo pipefail

pelmora=$1
private_cups=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
need_tools Xvfb xdotool xprop openbox import convert cupsd lpadmin lpstat cupsenable \
    cupsdisable dbus-daemon

start_print_server "$private_cups"
start_display 1024x768
export XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
start_window_manager

# The session bus and the notification service on it.
dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>/dev/null &
bus_pid=$!
wait_until 10 "the session bus" test -s "$work/bus-address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
notices=$work/notifications
exec {standin_input}> >(exec /usr/bin/python3 "$here/notification-standin.py" "$notices" >"$work/standin.out" 2>&1)
trap 'exec {standin_input}>&-; kill "$bus_pid" 2>/dev/null; stop_display; stop_print_server; rm -rf "$work"' EXIT
wait_until 10 "the notification service on the bus" grep -q ready "$work/standin.out"

cupsdisable Test
start_program "$pelmora"
empty=$(board)
turn_printing_on
paused='The printer Test is paused; the games print when it is resumed.'
# told TEXT: the notification service was asked to show TEXT as a notification's body.
told() { grep -q "^notify .*|$1\$" "$notices" 2>/dev/null; }
key alt+q
wait_until 10 "the first run" board_is_not "$empty"
key alt+p
wait_until 20 "the first job's notification" told "$paused"
key alt+c
wait_until 10 "the board cleared with the notification up" board_is "$empty"
key alt+q
wait_until 10 "a second run with the notification up" board_is_not "$empty"
key alt+p
wait_until 20 "the notification counting two Prints" \
    told "$paused\\\\n\\\\n2 Prints wait at this printer."
id=$(grep -m 1 '^notify ' "$notices" | cut -d' ' -f2)
[[ $(grep '^notify ' "$notices" | awk -v id="$id" '$2 != id' | wc -l) -eq 0 ]] ||
    fail "a second notification was shown beside the first: $(cat "$notices")"
[[ $(grep '^notify ' "$notices" | awk -v id="$id" 'NR > 1 && $3 != id' | wc -l) -eq 0 ]] ||
    fail "a later notification did not replace the first: $(cat "$notices")"
[[ $(program_windows) -eq 1 ]] || fail "the program opened a window of its own beside the notification"
key alt+c
wait_until 10 "the board cleared again" board_is "$empty"

cupsenable Test
wait_for_jobs 2
wait_until 20 "the notification closed" grep -q "^close $id\$" "$notices"
[[ $(program_windows) -eq 1 ]] || fail "a window of the program's opened once the jobs printed"

# The program ends with a job waiting: its notification goes with it.
cupsdisable Test
key alt+q
wait_until 10 "a third run" board_is_not "$empty"
key alt+p
told_since_the_close() { sed -n "/^close $id\$/,\$p" "$notices" | grep "^notify [0-9]* 0 .*|$paused\$"; }
a_third_told() { told_since_the_close >/dev/null; }
wait_until 20 "the third job's notification" a_third_told
last=$(told_since_the_close | head -n 1 | cut -d' ' -f2)
echo "notifications: $(tr '\n' '|' <"$notices")"
key Escape
wait_for_end 10
wait_until 5 "the notification closed as the program ended" grep -q "^close $last\$" "$notices"
echo "notified: one notification replaced in place, the window working under it, closed once printed"
