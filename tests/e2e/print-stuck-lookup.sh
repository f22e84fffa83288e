#!/usr/bin/env bash
# The real program with a print server whose name look-up never returns (a resolver that never
# answers, loaded with LD_PRELOAD): the window answers during Print, the warning that the server
# did not answer comes at the Print's deadline although the look-up is still stuck, and Esc then
# ends the program promptly, the stuck look-up left behind.
#
#   print-stuck-lookup.sh PELMORA STUCK_NAME_LOOKUP_SO
set -euo pipefail

pelmora=$1
stuck_lookup=$2
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool import convert md5sum

deadline_s=30
start_display 1024x768
export HOME=$work/home
mkdir -p "$HOME"
# A sanitizer build must let the look-up library come first.
start_program "$pelmora" LD_PRELOAD="$stuck_lookup" CUPS_SERVER=stuck-name-lookup.invalid:631 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
xdotool windowfocus --sync "$wid" 2>/dev/null || true


# Printing On, a run, Print: the look-up of the server's name never returns. Print is pressed
# once the run shows.
empty=$(board)
turn_printing_on
key alt+q
wait_until 10 "the run" board_is_not "$empty"
started=$(date +%s%N)
key alt+p
click_at 28 9
wait_for_windows 2 "(the Pelmora menu while the look-up is stuck)"
[[ $(titled_windows) -eq 1 ]] || fail "a box showed instead of the menu while the look-up was stuck"
key Escape
wait_for_windows 1 "(the menu closed)"

# The warning comes at the deadline.
for _ in $(seq 1 $(((deadline_s + 10) * 10))); do
    [[ $(titled_windows) -eq 2 ]] && break
    sleep 0.1
done
warned_ms=$((($(date +%s%N) - started) / 1000000))
[[ $(titled_windows) -eq 2 ]] || fail "no warning $((deadline_s + 10)) s after Print"
((warned_ms >= deadline_s * 1000)) || fail "the warning came before the deadline, after $warned_ms ms"
box=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Pelmora New Dari for Windows 95$' \
    | grep -vx "$wid" | head -n 1)
xdotool windowfocus --sync "$box" 2>/dev/null || true
key Return
wait_for_windows 1 "(the warning closed)"

# Esc: the program ends although the look-up is still stuck.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
started=$(date +%s%N)
xdotool key Escape
wait_for_end 8
ended_ms=$((($(date +%s%N) - started) / 1000000))
echo "stuck look-up: warning after $warned_ms ms, Esc ended the program in $ended_ms ms"
