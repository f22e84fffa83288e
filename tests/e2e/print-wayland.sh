#!/usr/bin/env bash
# The real program on a Wayland compositor of its own (sway, headless), its jobs followed through
# a private print server whose printer is paused, typed to at the compositor's real focus through
# its virtual keyboard (wtype). Twice: on a desktop with a notification service (a stand-in on a
# private session bus), where the wait is told in a notification and no window of the program's
# own opens, and on one without, where the program's own notice is drawn over the window. Either
# way the keyboard stays with the window: the compositor's focus is on it, Clear empties the board
# and a new run fills it with the notice up, a second Print rewords the same notice with its
# count, and once the printer goes on both jobs print and the notice goes.
#
#   print-wayland.sh PELMORA PRIVATE_CUPS_SH [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
private_cups=$2
shots=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
need_tools sway swaymsg wtype grim convert md5sum python3 setpriv cupsd lpadmin lpstat cancel \
    cupsenable cupsdisable dbus-daemon
if ! dpkg-query -W -f '${Status}' qt6-wayland 2>/dev/null | grep -q 'ok installed'; then
    [[ "${CI:-}" == true ]] && fail "qt6-wayland is missing (see tools/debian-packages.txt)"
    echo "SKIP: qt6-wayland is missing (see tools/debian-packages.txt)"
    exit 77
fi

compositor_pid=
bus_pid=
standin_input=
stop_everything() {
    set +e
    [[ -n "$standin_input" ]] && exec {standin_input}>&-
    [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null
    stop_display
    [[ -n "$compositor_pid" ]] && kill "$compositor_pid" 2>/dev/null && wait "$compositor_pid"
    stop_print_server
    rm -rf "$work"
}
trap stop_everything EXIT

start_print_server "$private_cups"
[[ -z "$shots" ]] || mkdir -p "$shots"

# ---- The compositor -------------------------------------------------------------------------

# sway refuses to run as root: there it runs as nobody, in a runtime folder of its own that the
# program, the typing and the screenshots reach by the socket's full path.
compositor_dir=$work/compositor
mkdir -m 0700 "$compositor_dir"
cat >"$compositor_dir/config" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1024x768 position 0 0
default_border none
default_floating_border none
EOF
as_compositor_user=()
if (($(id -u) == 0)); then
    chown -R nobody:nogroup "$compositor_dir"
    as_compositor_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_compositor_user[@]}" env -i PATH="$PATH" HOME="$compositor_dir" \
    XDG_RUNTIME_DIR="$compositor_dir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$compositor_dir/config" >"$work/sway.log" 2>&1 &
compositor_pid=$!
compositor_ready() {
    compgen -G "$compositor_dir/sway-ipc.*.sock" >/dev/null && [[ -S $compositor_dir/wayland-1 ]]
}
wait_until 20 "sway to start" compositor_ready
SWAYSOCK=$(compgen -G "$compositor_dir/sway-ipc.*.sock" | head -n 1)
export SWAYSOCK WAYLAND_DISPLAY=$compositor_dir/wayland-1 QT_QPA_PLATFORM=wayland
unset DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
# Under the leak checker: what the toolkit's Wayland plugin and the EGL library keep until the
# program ends (the activation tokens it asks for, its buffer integration) is theirs. Their
# suppressions join the caller's, with whole stacks for the checker to tell them apart by.
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    callers_suppressions=$(sed -n -E 's/(^|.*:)suppressions=([^:]*).*/\2/p' <<<"$LSAN_OPTIONS")
    {
        [[ -z $callers_suppressions ]] || cat "$callers_suppressions"
        printf '%s\n' 'leak:QtWaylandClient::' 'leak:libEGL_mesa.so'
    } >"$work/lsan.supp"
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$work/lsan.supp:fast_unwind_on_malloc=0"
fi

# views: one line a window of the program that the compositor shows, with its
# container's id, whether it has the focus (1 or 0) and its content's place and size on the
# screen (x y width height).
views() {
    swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(node):
    if node.get("pid") == pid and node.get("visible"):
        rect, inner = node["rect"], node["window_rect"]
        print(node["id"], int(node["focused"]), rect["x"] + inner["x"], rect["y"] + inner["y"],
              inner["width"], inner["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$app_pid"
}
program_windows() { views | wc -l; }
the_window() { views | awk -v id="$window_id" '$1 == id'; }
window_has_the_focus() { [[ $(the_window | cut -d' ' -f2) == 1 ]]; }
focused_window() { views | awk '$2 == 1 { print $1 }'; }

# Keys through the compositor's virtual keyboard, to whichever window it gives the focus; the
# pause first lets the program take the new keyboard's key map before its first key.
key() { wtype -s 150 "$@"; }
alt_key() { key -M alt -k "$1" -m alt; }

# window_pixels X Y WIDTH HEIGHT: a rectangle of the window as the compositor shows it (the
# client area starts below the 19-pixel menu bar), as a checksum.
window_pixels() {
    local x y w h
    read -r _ _ x y w h <<<"$(the_window)"
    grim -t png -g "$((x + $1)),$((y + $2)) $3x$4" - 2>/dev/null | convert - -depth 8 rgb:- \
        | md5sum | cut -d' ' -f1
}
# The result board's first line, where a run of one game shows; the program's own notice opens
# over the middle of the window, below it, where a run of one game leaves the picture.
board() { window_pixels 100 62 524 40; }
board_is() { [[ $(board) == "$1" ]]; }
board_is_not() { [[ $(board) != "$1" ]]; }
middle() { window_pixels 100 160 524 40; }
middle_is() { [[ $(middle) == "$1" ]]; }
middle_is_not() { [[ $(middle) != "$1" ]]; }
shot() { [[ -z "$shots" ]] || grim "$shots/$1" 2>/dev/null; }

# start_program_on_wayland PELMORA: its window once the compositor shows it drawn; sets
# window_id.
start_program_on_wayland() {
    "$1" >"$work/pelmora.log" 2>&1 &
    app_pid=$!
    shown() { [[ $(program_windows) -ge 1 ]]; }
    wait_until 20 "the window on the compositor (log: $(cat "$work/pelmora.log"))" shown
    window_id=$(views | head -n 1 | cut -d' ' -f1)
    drawn() {
        local x y w h colours
        read -r _ _ x y w h <<<"$(the_window)"
        colours=$(grim -t png -g "$x,$y ${w}x$h" - 2>/dev/null | convert - -format '%k' info:)
        [[ -n $colours ]] && ((colours > 16))
    }
    wait_until 10 "the window's first frame" drawn
    wait_until 10 "the focus on the window" window_has_the_focus
}

# Printing On by keys alone: F10 opens the Pelmora menu, Down and Right Printing Options, Down
# and Enter its second entry. One keyboard types them all, with time for each menu to open: the
# compositor takes a keyboard away when its typing ends, and the menus close with it.
turn_printing_on_by_keys() {
    key -k F10 -s 400 -k Down -s 400 -k Right -s 400 -k Down -s 400 -k Return -s 400
}

# ---- Each desktop ---------------------------------------------------------------------------

paused='The printer Test is paused; the games print when it is resumed.'
notices=$work/notifications
told() { grep -q "^notify .*|$1\$" "$notices" 2>/dev/null; }
jobs_known() { lpstat -W all -o 2>/dev/null | wc -l; }
knows_jobs() { [[ $(jobs_known) -eq $1 ]]; }

for desktop in notified own-notice; do
    if [[ $desktop == notified ]]; then
        dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>/dev/null &
        bus_pid=$!
        wait_until 10 "the session bus" test -s "$work/bus-address"
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
        export DBUS_SESSION_BUS_ADDRESS
        exec {standin_input}> >(exec /usr/bin/python3 "$here/notification-standin.py" \
            "$notices" >"$work/standin.out" 2>&1)
        wait_until 10 "the notification service on the bus" grep -q ready "$work/standin.out"
    else
        # The notification service and its bus go.
        exec {standin_input}>&-
        standin_input=
        kill "$bus_pid"
        wait "$bus_pid" || true
        bus_pid=
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
    fi
    rm -rf "$work/cups/out"/job-*
    cancel -a -x Test 2>/dev/null || true
    cupsdisable Test

    start_program_on_wayland "$pelmora"
    empty=$(board)
    picture=$(middle)
    turn_printing_on_by_keys
    alt_key q
    wait_until 10 "the first run ($desktop)" board_is_not "$empty"
    first_run=$(board)
    alt_key p
    wait_until 10 "the job at the server ($desktop)" knows_jobs 1
    if [[ $desktop == notified ]]; then
        wait_until 20 "the job's notification" told "$paused"
    else
        wait_until 20 "the program's own notice over the window" middle_is_not "$picture"
        shot "wayland-notice.png"
        [[ $(program_windows) -eq 1 ]] \
            || fail "the notice opened as a window the compositor gives the focus to"
        one_print_told=$(middle)
    fi
    window_has_the_focus \
        || fail "the notice took the focus from the window ($desktop; focused: $(focused_window))"

    # The keys reach the window with the notice up: Clear, then a new run.
    alt_key c
    wait_until 10 "the board cleared with the notice up ($desktop)" board_is "$empty"
    alt_key q
    wait_until 10 "a new run with the notice up ($desktop)" board_is_not "$empty"
    [[ $(board) != "$first_run" ]] || fail "the new run shows the first run's games ($desktop)"
    alt_key p
    wait_until 10 "the second job at the server ($desktop)" knows_jobs 2
    if [[ $desktop == notified ]]; then
        wait_until 20 "the notification counting two Prints" \
            told "$paused\\\\n\\\\n2 Prints wait at this printer."
        [[ $(grep '^notify ' "$notices" | cut -d' ' -f2 | sort -u | wc -l) -eq 1 ]] \
            || fail "a second notification was shown beside the first: $(cat "$notices")"
        [[ $(program_windows) -eq 1 ]] || fail "the program opened a window beside the notification"
    else
        # The same notice, grown by the line that counts the Prints; a second notice over the
        # first would look as the first did.
        wait_until 20 "the notice counting two Prints" middle_is_not "$one_print_told"
        shot "wayland-notice-two.png"
        [[ $(program_windows) -eq 1 ]] || fail "the second Print opened a window"
    fi
    window_has_the_focus || fail "the focus left the window after the second Print ($desktop)"

    cupsenable Test
    wait_for_jobs 2
    if [[ $desktop == notified ]]; then
        id=$(grep -m 1 '^notify ' "$notices" | cut -d' ' -f2)
        wait_until 20 "the notification closed" grep -q "^close $id\$" "$notices"
    fi
    wait_until 20 "the notice gone ($desktop)" middle_is "$picture"
    [[ $(program_windows) -eq 1 ]] || fail "a window of the program's opened once the jobs printed"
    window_has_the_focus || fail "the window lost the focus once the jobs printed ($desktop)"

    key -k Escape
    wait_for_end 10
    echo "$desktop: the notice up, the keys in the window; two Prints, one notice, both printed"
done
