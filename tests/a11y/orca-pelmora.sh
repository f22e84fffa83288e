#!/usr/bin/env bash
# Runs the real screen reader, Orca, on the real program under its own Xvfb, with a private
# session bus and a private print server as the default printer, types to the program as a
# blind user does and prints what Orca says after each key, from its debug log (each
# "SPEECH OUTPUT" line, whatever speech synthesizer is there or not). Checks that after Down on
# the board Orca says one game and its place, "k of n", that flat review reads the game count
# as its number, and that a Print is announced.
#
#   orca-pelmora.sh PELMORA PRIVATE_CUPS_SH
#
# Each step waits for what Orca says (up to 15 s). Orca's position speaking is
# turned on in its private settings (it is off in Orca's defaults). Orca refuses to start while
# another Orca of the same user runs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pelmora=$1
private_cups=$2

# Inside the private session bus: the program, Orca, and the keys.
if [[ "${ORCA_PELMORA_INSIDE:-}" == 1 ]]; then
    source "$here/on-the-bus.sh"
    log=$WORK/orca.debug
    start_program_for_a_screen_reader
    # Orca itself, its debug log written line by line (Orca buffers it), so that what it says
    # can be read as it says it.
    /usr/bin/python3 -c '
import builtins, runpy, sys
log = sys.argv[-1]
opened = builtins.open
def line_by_line(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return opened(file, mode, *args, **kwargs)
builtins.open = line_by_line
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
' -u "$WORK/orca-settings" --debug-file "$log" >"$WORK/orca.log" 2>&1 &
    orca_pid=$!
    trap 'kill "$orca_pid" "$app_pid" 2>/dev/null || true' EXIT

    # What Orca said since line FROM of its log, one utterance a line.
    said_since() {
        grep "SPEECH OUTPUT" "$log" 2>/dev/null | tail -n +$(($1 + 1)) |
            sed -n "s/^.*SPEECH OUTPUT: '\\(.*\\)' *\\[*{.*$/\\1/p"
    }
    lines_said() { grep -c "SPEECH OUTPUT" "$log" 2>/dev/null || true; }
    # waits until Orca says something matching PATTERN after line FROM, then for it to go quiet.
    wait_said() {
        local from=$1 pattern=$2 attempt count
        for attempt in $(seq 1 150); do
            said_since "$from" | grep -Eq "$pattern" && break
            sleep 0.1
        done
        said_since "$from" | grep -Eq "$pattern" || return 1
        count=$(lines_said)
        while sleep 0.5 && [[ $(lines_said) != "$count" ]]; do count=$(lines_said); done
    }
    # press KEYS PATTERN: types the keys, waits for Orca, prints what it said; sets $said.
    press() {
        local from
        from=$(lines_said)
        xdotool key --delay 80 $1
        wait_said "$from" "$2" || fail "after $1 Orca did not say /$2/ (it said: $(said_since "$from" | tr '\n' '|'))"
        said=$(said_since "$from" | grep -v -e "^$(echo "$1" | sed 's/.*[+ ]//') *$" \
            -e '^[a-z_]* *$' || true)
        echo "$1 -> $(tr '\n' '|' <<<"$said")"
    }

    for attempt in $(seq 1 300); do
        grep -q "SPEECH OUTPUT: 'Do Quick Picks push button" "$log" 2>/dev/null && break
        sleep 0.1
    done
    echo "start -> $(said_since 0 | tr '\n' '|')"
    game='^ [0-9]+(  -  [0-9]+){5}  S  [0-9]+\.?$'

    # Printing on from the menu, the count to 20 with the scroll bar's End key, a run.
    xdotool mousemove --window "$wid" 30 9 click 1
    sleep 0.5
    press "Down" "Printing Options"
    press "Right" "Printing Off"
    press "Down" "Printing On"
    press "Return" "push button"
    press "Tab" "Exit"
    press "Tab" "Lotto"
    press "Tab" "How Many Games"
    press "End" "^20"
    # Flat review's current item (the keypad's 5): the count, not the thumb's place in percent.
    press "KP_Begin" "20"
    [[ "$said" == 20 ]] || fail "flat review read the scroll bar as '$said', not as the count 20"
    press "Return" "of 20"
    press "Down" "2 of 20"
    [[ $(wc -l <<<"$said") -eq 2 && $(head -n 1 <<<"$said") =~ $game \
        && $(tail -n 1 <<<"$said") =~ ^"2 of 20".?$ ]] ||
        fail "after Down Orca did not say one game and its place: $(tr '\n' '|' <<<"$said")"
    press "End" "20 of 20"
    press "Home" "1 of 20"
    press "Right" "11 of 20"
    press "Left" "1 of 20"
    press "Tab" "Print"
    press "Return" "printer"
    grep -q "went to the printer" <<<"$said" || fail "the Print was not announced"
    for _ in $(seq 1 50); do
        compgen -G "$WORK/cups/out/job-*" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$WORK/cups/out/job-*" >/dev/null || fail "no job reached the print server"
    press "Tab" "Clear"
    press "Return" "Do Quick Picks"
    xdotool key Escape
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Orca: one game and its place after Down, the count in flat review, the Print announced"
    exit 0
fi

source "$here/../e2e/display.sh"
need_tools Xvfb xdotool dbus-run-session dbus-send cupsd lpadmin orca speech-dispatcher

start_print_server "$private_cups"
export WORK=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/orca-settings"
cat >"$work/orca-settings/user-settings.conf" <<'EOF'
{
  "general": {"enablePositionSpeaking": true, "activeProfile": ["Default", "default"],
              "startingProfile": ["Default", "default"]},
  "pronunciations": {},
  "keybindings": {},
  "profiles": {"default": {"profile": ["Default", "default"], "enablePositionSpeaking": true}}
}
EOF
start_display 1024x768
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

ORCA_PELMORA_INSIDE=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$pelmora" "$private_cups" \
    2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)
