#!/usr/bin/env bash
# Starts the real program under Xvfb and types to it through the X test extension, as from a
# keyboard, with the focus wherever the program puts it: Enter runs, a second Enter changes
# nothing and ends nothing, Alt+C and a click on Clear make Enter run again, the keypad's Enter
# runs from an option button, and Esc ends the program with status 0.
#
#   keyboard-pelmora.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
shots=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-keys.XXXXXX")
xvfb_pid=
app_pid=

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cleanup() {
    set +e
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import convert md5sum; do
    if ! command -v "$tool" >/dev/null; then
        [[ "${CI:-}" == true ]] && fail "$tool is missing (see tools/debian-packages.txt)"
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || fail "Xvfb did not start"
export DISPLAY=:$display_number
unset QT_QPA_PLATFORM
export HOME=$work/home
mkdir -p "$HOME"

"$pelmora" >"$work/pelmora.log" 2>&1 &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pelmora New Dari for Windows 95$' \
    | head -n 1 || true)
[[ -n "$wid" ]] || fail "the window did not appear"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.5

key() { xdotool key --delay 60 "$@"; sleep 0.5; }
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.5; }
running() { kill -0 "$app_pid" 2>/dev/null; }
# The pixels of the result board (the client area starts below the 19-pixel menu bar).
board() {
    local shot
    shot=$(mktemp "$work/shot-XXXXXX.png")
    import -window "$wid" "$shot"
    [[ -z "$shots" ]] || cp "$shot" "$shots/keys-$(date +%s%N).png"
    convert "$shot" -crop 524x326+100+62 +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
[[ -z "$shots" ]] || mkdir -p "$shots"

empty=$(board)

key Return
running || fail "Enter at start ended the program"
first=$(board)
[[ "$first" != "$empty" ]] || fail "Enter at start did not run"

key Return
running || fail "a second Enter after a run ended the program"
[[ $(board) == "$first" ]] || fail "a second Enter after a run changed the board"

key alt+c
[[ $(board) == "$empty" ]] || fail "Alt+C did not clear the board"
key Return
second=$(board)
[[ "$second" != "$empty" && "$second" != "$first" ]] || fail "Enter after Alt+C did not run"

# Clear sits at 5640 twips, Top 5520: (376, 368) in the client area.
click_at 400 $((19 + 384))
[[ $(board) == "$empty" ]] || fail "a click on Clear did not clear the board"
key Return
third=$(board)
[[ "$third" != "$empty" && "$third" != "$second" ]] || fail "Enter after clicking Clear did not run"

# The keypad's Enter from an option button: Alt+C clears, Alt+T chooses Take 5 and focuses it.
key alt+c
key alt+t
key KP_Enter
running || fail "the keypad's Enter ended the program"
fourth=$(board)
[[ "$fourth" != "$empty" && "$fourth" != "$third" ]] || fail "the keypad's Enter did not run"
key KP_Enter
[[ $(board) == "$fourth" ]] || fail "a second keypad Enter after a run changed the board"

key Escape
for _ in $(seq 1 50); do
    running || break
    sleep 0.1
done
running && fail "the program did not end on Esc"
wait "$app_pid" || fail "the program ended with status $? (log: $(cat "$work/pelmora.log"))"
app_pid=
echo "keyboard: Enter, Alt+C, Clear, keypad Enter and Esc behaved"
