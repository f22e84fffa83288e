#!/usr/bin/env bash
# Starts the real program under its own Xvfb, with a private session bus, the accessibility
# bus and its registry, and a private print server as the default printer; then reads and
# drives the program through AT-SPI as a screen reader does (read_pelmora.py).
#
#   read-pelmora.sh PELMORA PRIVATE_CUPS_SH
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pelmora=$1
private_cups=$2
python=/usr/bin/python3 # Debian's own, which has pyatspi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

missing() {
    [[ "${CI:-}" == true ]] && fail "$1 is missing (see tools/debian-packages.txt)"
    echo "SKIP: $1 is missing"
    exit 77
}

# Inside the private session bus: the program, its window focused, and the reader.
if [[ "${READ_PELMORA_INSIDE:-}" == 1 ]]; then
    source "$here/on-the-bus.sh"
    start_program_for_a_screen_reader
    status=0
    "$python" "$here/read_pelmora.py" "$WORK/cups/out" "$wid" || status=$?
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
        fail "the program did not end on Exit pressed through AT-SPI"
    fi
    wait "$app_pid" || fail "the program ended with status $? (log: $(cat "$WORK/pelmora.log"))"
    exit "$status"
fi

source "$here/../e2e/display.sh"
need_tools Xvfb xdotool dbus-run-session dbus-send cupsd lpadmin pdftotext
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing "at-spi2-core"
"$python" -c 'import pyatspi' 2>/dev/null || missing "python3-pyatspi"

start_print_server "$private_cups"
export WORK=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
start_display 1024x768
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

READ_PELMORA_INSIDE=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$pelmora" "$private_cups" \
    2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)
