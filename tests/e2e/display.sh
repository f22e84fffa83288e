# Shared by the scripts that start the real program on displays of their own: sourced, never
# run. Each display is an Xvfb of its own (-displayfd, so scripts running at the same time
# never meet); -noreset keeps root properties such as Xft.dpi while no client is connected.

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-display.XXXXXX")
xvfb_pid=
wm_pid=
app_pid=
print_server=

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

stop_display() {
    set +e
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    app_pid= wm_pid= xvfb_pid=
    set -e
}
stop_print_server() {
    [[ -z "$print_server" ]] || bash "$print_server" stop "$work/cups" >/dev/null 2>&1 || true
    print_server=
}
trap 'stop_display; stop_print_server; rm -rf "$work"' EXIT

# A missing tool fails the test on the ci machine (CI=true) and skips it elsewhere.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        [[ "${CI:-}" == true ]] && fail "$tool is missing (see tools/debian-packages.txt)"
        echo "SKIP: $tool is missing (see tools/debian-packages.txt)"
        exit 77
    done
}

# start_display WIDTHxHEIGHT
start_display() {
    local display_fd display_number
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 "$1x24" -nolisten tcp -noreset \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$display_fd" display_number || fail "Xvfb did not start"
    exec {display_fd}<&-
    export DISPLAY=:$display_number
    unset QT_QPA_PLATFORM
}

# start_print_server PRIVATE_CUPS_SH: a print server of its own in $work/cups, its capture queue
# Test the default printer (each job lands in $work/cups/out), reached through CUPS_SERVER with
# a HOME of its own, so that no lpoptions of the user's decide the printer.
start_print_server() {
    # The print server's filters run as its own user, who must be able to pass this folder.
    chmod 0711 "$work"
    print_server=$1
    export PRIVATE_CUPS_WATCH_PID=$$
    CUPS_SERVER=$(bash "$print_server" start "$work/cups")
    export CUPS_SERVER
    export HOME=$work/home
    mkdir -p "$HOME"
    lpadmin -p Test -v capture:/ -E
    lpadmin -d Test
}

# wait_until SECONDS WHAT COMMAND...: returns as soon as COMMAND succeeds; after SECONDS the
# test fails, saying what it waited for.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    until "$@"; do
        (($(date +%s%N) < deadline)) || fail "waited $seconds s for $what"
        sleep 0.1
    done
}

# start_window_manager: openbox on the display, with the settings it ships (its XDG_CONFIG_HOME
# is the caller's), once it has taken the screen.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until 10 "openbox to take the screen" has_a_window_manager
}
has_a_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_program PELMORA [NAME=VALUE...] [-- ARGUMENT...]: starts it with the extra environment
# and arguments, and sets wid once its window shows its first frame (and, under a window manager,
# is framed).
start_program() {
    local pelmora=$1 environment=() arguments=()
    shift
    while (($#)) && [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    (($#)) && arguments=("${@:2}")
    env "${environment[@]}" "$pelmora" "${arguments[@]}" >"$work/pelmora.log" 2>&1 &
    app_pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible \
        --name '^Pelmora New Dari for Windows 95$' | head -n 1 || true)
    [[ -n "$wid" ]] || fail "the window did not appear (log: $(cat "$work/pelmora.log"))"
    wait_until 10 "the window's first frame" shows_its_first_frame
    [[ -z "$wm_pid" ]] || wait_until 10 "the window manager's frame around the window" is_framed
}
# A window not yet drawn is one colour (the screen's black); a drawn one has its picture, its
# captions and its controls.
shows_its_first_frame() {
    local colours
    colours=$(import -window "$wid" png:- 2>/dev/null | convert - -format '%k' info: 2>/dev/null)
    [[ -n $colours ]] && ((colours > 16))
}
# The window manager has put the window into a frame of its own and told the frame's extents.
is_framed() {
    xwininfo -tree -id "$wid" 2>/dev/null | grep -q '^ *Parent window id: .*(the root window)' \
        && return 1
    xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '
}

# The window's place and size as the X server has them: sets win_x win_y win_w win_h.
read_geometry() {
    local info
    info=$(xwininfo -id "$wid")
    win_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    win_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    win_w=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
    win_h=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# centred_start SCREEN_PIXELS WINDOW_PIXELS: where the centring puts the window, in pixels at
# 96 dpi (15 twips a pixel): half the screen minus half the window, in twips, in single
# precision, then back to pixels; it may end in a half pixel.
centred_start() {
    awk -v screen="$1" -v window="$2" \
        'BEGIN { printf "%.4f", (screen * 15 / 2 - window * 15 / 2) / 15 }'
}

# within_half_pixel ACTUAL EXPECTED: the toolkit puts a half pixel on a whole one.
within_half_pixel() {
    awk -v a="$1" -v e="$2" 'BEGIN { d = a - e; if (d < 0) d = -d; exit !(d <= 0.5) }'
}

# wait_for_end SECONDS: waits for the program to end and fails unless its status is 0.
wait_for_end() {
    local attempt
    for attempt in $(seq 1 $(($1 * 10))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null \
        && fail "the program did not end (log: $(cat "$work/pelmora.log"))"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [[ $status -eq 0 ]] \
        || fail "the program ended with status $status (log: $(cat "$work/pelmora.log"))"
}

# Keys go through the X server's test extension, as from a keyboard, to the focused window. The
# program handles them in the order typed, each access key clicking its button in its own event;
# what a key does shows on the screen only once the window has been drawn again, so a script waits
# for what each shows before it looks.
key() { xdotool key --delay 60 "$@"; }
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# The pixels of a rectangle of the window, as a checksum: region X Y WIDTH HEIGHT.
region() {
    import -window "$wid" "$work/region.png"
    convert "$work/region.png" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
# The pixels of the result board (the client area starts below the 19-pixel menu bar).
board() {
    local shot
    shot=$(mktemp "$work/shot-XXXXXX.png")
    import -window "$wid" "$shot"
    convert "$shot" -crop 524x326+100+62 +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
    rm -f "$shot"
}
board_is() { [[ $(board) == "$1" ]]; }
board_is_not() { [[ $(board) != "$1" ]]; }
region_is() { [[ $(region "$1" "$2" "$3" "$4") == "$5" ]]; }
region_is_not() { [[ $(region "$1" "$2" "$3" "$4") != "$5" ]]; }
# Clear's button (5640 twips in, 5520 down the client area, 1695 by 495) at 96 dpi; it looks the
# same whenever it is off, as it is at start.
clear_button=(376 387 113 33)
shot() { [[ -z "${shots:-}" ]] || import -window "$wid" "$shots/$1"; }
# Visible windows of the program: its main window plus open menus or boxes.
program_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
# Windows with the window's title: the window itself and any warning box.
titled_windows() {
    xdotool search --all --onlyvisible --pid "$app_pid" --name '^Pelmora New Dari for Windows 95$' \
        2>/dev/null | wc -l
}
# within_ten_seconds COMMAND...: succeeds as soon as COMMAND does, fails after ten seconds.
within_ten_seconds() {
    local attempt
    for attempt in $(seq 1 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
shows_windows() { [[ $(program_windows) -eq $1 ]]; }
# wait_for_windows COUNT [WHAT]: waits until the program shows COUNT windows.
wait_for_windows() {
    within_ten_seconds shows_windows "$1" || fail "expected $1 windows of the program${2:+ $2}"
}
# Printing On through the menus, as a user chooses it: Pelmora > Printing Options > Printing On.
# The menu bar's first title is 28 pixels in and 9 down at 96 dpi.
turn_printing_on() {
    click_at 28 9
    wait_for_windows 2 "(the Pelmora menu)"
    key Down Right
    wait_for_windows 3 "(Printing Options)"
    key Down Return
    wait_for_windows 1 "(the menus closed)"
}
# Documents the private print server received.
jobs_arrived() { find "$work/cups/out" -name 'job-*' -type f | wc -l; }
holds_jobs() { [[ $(jobs_arrived) -ge $1 ]]; }
wait_for_jobs() {
    within_ten_seconds holds_jobs "$1" || fail "expected $1 jobs, $(jobs_arrived) arrived"
}
