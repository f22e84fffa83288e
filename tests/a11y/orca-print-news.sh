#!/usr/bin/env bash
# Runs the real screen reader, Orca, at its default settings on the real program under its own
# Xvfb, and checks that it speaks everything the program tells about a Print after the
# hand-over, from its debug log (as orca-pelmora.sh does):
# - a Print to a paused queue of a private print server: the notice, with its printer and its
#   reason, while Tab still moves in the window; the printer then out of paper (a backend of the
#   test's that reports media-empty-error and waits): the notice's new reason; the backend then
#   failing the job (abort-job policy): the warning, and its Print Again button by Tab;
# - a Print to a driverless printer that asks for a password (ippeveprinter -A) behind the same
#   print server: the password dialog with its printer and server, then Cancel: the warning read
#   whole, and Where Am I (the keypad's Enter) on it reading it whole again;
# - the same with a print server that asks before it has described the printer (the stand-in IPP
#   server, ipp-standin.py in its password mode): the dialog with its server, the warning that
#   answers the Print itself read whole, and by Where Am I.
#
#   orca-print-news.sh PELMORA PRIVATE_CUPS_SH [RUNS]
#
# Under openbox unless ORCA_PRINT_NEWS_WM=0. RUNS (1 unless given) rounds of all three, in one Orca session, each with the program started
# afresh. Each step waits for what Orca says (up to 15 s) and fails naming what it waited for.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pelmora=$1
private_cups=$2
runs=${3:-1}

if [[ "${ORCA_PELMORA_INSIDE:-}" == 1 ]]; then
    source "$here/on-the-bus.sh"
    source "$here/orca-speech.sh"
    program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
    said_all() { tr '\n' '|' <<<"$said"; }
    # hear KEYS PATTERN: as press, but what a warning says may come twice (the box's text, then
    # the same as the focused button's description).
    hear() {
        local from
        from=$(lines_said)
        xdotool key --delay 80 $1
        wait_said "$from" "$2" || fail "after $1 Orca did not say /$2/ within 15 s (it said: $(said_since "$from" | tr '\n' '|'))"
        said=$(said_since "$from")
        echo "$1 -> $(said_all)"
    }

    # Printing On from the menu, then a run: the focus rests on the board.
    printing_on_and_a_run() {
        local from
        from=$(lines_said)
        xdotool mousemove --window "$wid" 30 9 click 1
        wait_said "$from" "Pelmora" || fail "the Pelmora menu did not open: $(said_since "$from")"
        press "Down" "Printing Options"
        press "Right" "Printing Off"
        press "Down" "Printing On"
        press "Return" "Do Quick Picks"
        press "Return" "quick picks"
    }
    # Without a window manager the keyboard's focus goes nowhere when a dialog closes.
    end_the_program() {
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool key Escape
        wait_until 10 "the program to end on Esc" program_ended
    }

    # The job waits at the paused queue, then for paper, then fails.
    followed_round() {
        local from
        rm -f "$WORK/release"
        cupsdisable Test
        lpadmin -p Test -v nopaper:/ -o printer-error-policy=abort-job
        start_program_for_a_screen_reader
        printing_on_and_a_run
        press "alt+p" "The printer Test is paused"
        grep -q "went to the printer" <<<"$said" || fail "the Print was not announced: $(said_all)"
        [[ $(grep -c "The printer Test is paused; the games print when it is resumed." <<<"$said") -eq 1 ]] ||
            fail "the notice was not spoken once with its printer and reason: $(said_all)"
        press "Tab" "push button"
        grep -Eq "^(Print|Clear|Exit) push button" <<<"$said" ||
            fail "Tab with the notice up did not move in the window: $(said_all)"
        # The printer goes on and finds no paper.
        from=$(lines_said)
        cupsenable Test
        wait_said "$from" "The printer Test is out of paper" ||
            fail "the notice's new reason was not spoken (Orca said: $(said_since "$from" | tr '\n' '|'))"
        echo "out of paper -> $(said_since "$from" | tr '\n' '|')"
        # Its backend fails the job: the warning, with Print Again.
        from=$(lines_said)
        touch "$WORK/release"
        wait_said "$from" "press Print Again" ||
            fail "the failed job's warning was not spoken (Orca said: $(said_since "$from" | tr '\n' '|'))"
        said=$(said_since "$from")
        echo "failed -> $(said_all)"
        grep -q "Nothing was printed" <<<"$said" || fail "the warning's first words were not spoken: $(said_all)"
        press "Tab" "Print Again push button"
        press "Escape" "."
        end_the_program
    }

    # The printer asks the print server for a password; the user cancels.
    password_round() {
        lpadmin -p Test -v "ipp://127.0.0.1:$everywhere_port/ipp/print" -E
        start_program_for_a_screen_reader
        printing_on_and_a_run
        press "alt+p" "Password for printing"
        grep -q "Printer: Test\." <<<"$said" || fail "the password dialog's printer was not spoken: $(said_all)"
        grep -q "Print server: on this computer (port $cups_port)" <<<"$said" ||
            fail "the password dialog's server was not spoken: $(said_all)"
        hear "Escape" "Print|games"
        grep -Eq "(^|button )Nothing was printed\. .*password.* The games [^|]*\.$" <<<"$said" ||
            fail "the warning after Cancel was not read whole: $(said_all)"
        hear "KP_Enter" "Nothing was printed"
        grep -Eq "(^|button )Nothing was printed\. .*password.* The games [^|]*\.$" <<<"$said" ||
            fail "Where Am I did not read the warning whole: $(said_all)"
        press "Escape" "."
        end_the_program
    }

    # A print server that asks for a password before it has described its printer (the stand-in
    # IPP server): the warning after Cancel answers the Print itself.
    password_before_the_printer_round() {
        CUPS_SERVER=127.0.0.1:$standin_port start_program_for_a_screen_reader
        printing_on_and_a_run
        press "alt+p" "Password for printing"
        grep -q "Print server: on this computer (port $standin_port)" <<<"$said" ||
            fail "the password dialog's server was not spoken: $(said_all)"
        hear "Escape" "Print|games"
        grep -Eq "(^|button )Nothing was printed\. .*password.* The games are kept[^|]*\.$" <<<"$said" ||
            fail "the warning after Cancel was not read whole: $(said_all)"
        hear "KP_Enter" "Nothing was printed"
        grep -Eq "(^|button )Nothing was printed\. .*password.* The games are kept[^|]*\.$" <<<"$said" ||
            fail "Where Am I did not read the warning whole: $(said_all)"
        press "Escape" "."
        end_the_program
    }

    mkdir -p "$WORK/standin"
    echo password >"$WORK/standin/mode"
    exec {standin_fd}< <(exec /usr/bin/python3 "$here/../print/ipp-standin.py" "$WORK/standin")
    read -r -t 20 -u "$standin_fd" standin_port || fail "the stand-in IPP server did not start"

    # A driverless printer that asks for a password (ippeveprinter -A), its look-ups on a bus of
    # its own in place of the system's.
    cups_port=${CUPS_SERVER##*:}
    everywhere_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p "$WORK/everywhere"
    dbus-daemon --session --nofork --address="unix:path=$WORK/system-bus" >/dev/null 2>&1 &
    system_bus_pid=$!
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/system-bus /usr/sbin/ippeveprinter -A \
        -p "$everywhere_port" -f application/pdf -k -d "$WORK/everywhere" -r off Everywhere \
        >"$WORK/everywhere.log" 2>&1 &
    everywhere_pid=$!
    more_pids="$everywhere_pid $system_bus_pid" # ended with Orca
    everywhere_answers() { ipptool -q "ipp://127.0.0.1:$everywhere_port/ipp/print" get-printer-attributes.test 2>/dev/null; }
    wait_until 20 "the driverless printer to answer" everywhere_answers

    start_program_for_a_screen_reader
    start_orca_and_wait
    end_the_program
    for round in $(seq 1 "$runs"); do
        echo "round $round of $runs"
        followed_round
        password_round
        password_before_the_printer_round
    done
    echo "Orca: the notice and its new reason, the failed job's warning and Print Again, the" \
        "password dialog's printer and server, and the warning after Cancel, each spoken in" \
        "$runs rounds"
    exit 0
fi

source "$here/../e2e/display.sh"
source "$here/orca-speech.sh"
need_tools Xvfb xdotool dbus-run-session dbus-send dbus-daemon cupsd lpadmin cupsenable \
    cupsdisable ipptool /usr/sbin/ippeveprinter orca speech-dispatcher

start_print_server "$private_cups"
# A backend that finds the printer out of paper, waits until the test releases it, then fails.
cat >"$work/cups/serverbin/backend/nopaper" <<EOF
#!/bin/sh
if [ \$# -eq 0 ]; then
    echo 'direct nopaper "Unknown" "No paper"'
    exit 0
fi
echo "STATE: +media-empty-error" >&2
while [ ! -e "$work/release" ]; do sleep 0.1; done
echo "STATE: -media-empty-error" >&2
exit 1
EOF
chmod 0700 "$work/cups/serverbin/backend/nopaper"
export WORK=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
write_orca_settings "$work/orca-settings"
start_display 1024x768
# A window manager, as users have: it gives the window back its activation after a dialog.
if [[ "${ORCA_PRINT_NEWS_WM:-1}" == 1 ]]; then
    need_tools openbox xprop
    export XDG_CONFIG_HOME=$work/home/.config
    mkdir -p "$XDG_CONFIG_HOME"
    start_window_manager
fi
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

ORCA_PELMORA_INSIDE=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$pelmora" "$private_cups" \
    "$runs" 2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)
