#!/usr/bin/env bash
# Counts the instructions the window's thread runs for a Print under callgrind, on an Xvfb display
# and a print server of its own: the program itself (app/pelmora) driven by pelmora_bench_drive
# through a short printing session (RUNS printed runs of each kind and the first), collecting
# only inside the Print's handler and the print process's messages as the window's thread takes
# them (the printer found, the document laid out for it and handed over, the outcome). Prints the totals per Print and the largest parts
# (callgrind_annotate --inclusive=yes). Counts do not depend on the machine's load.
#
#   bench/callgrind-print.sh [BUILD_DIR]      RUNS=3 by default
#
# BUILD_DIR (default /tmp/pelmora-bench-window) is configured as a Release build.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-/tmp/pelmora-bench-window}
runs=${RUNS:-3}
bench=$build/bench/window

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-callgrind-print.XXXXXX")
chmod 0711 "$work" # the print server's filters run as its own user
xvfb_pid=
cleanup() {
    bash "$root/tests/print/private-cups.sh" stop "$work/cups" || true
    [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target pelmora pelmora-print pelmora_bench_drive pelmora_bench_controls \
    >/dev/null

CUPS_SERVER=$(PRIVATE_CUPS_WATCH_PID=$$ bash "$root/tests/print/private-cups.sh" start "$work/cups")
export CUPS_SERVER
lpadmin -p Test -v capture:/ -E
lpadmin -d Test

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number QT_QPA_PLATFORM=xcb HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

# The driver starts a program without arguments: this one starts the program under callgrind.
cat >"$work/pelmora-under-callgrind" <<WRAPPER
#!/bin/sh
exec valgrind --tool=callgrind --callgrind-out-file=$work/callgrind.out --collect-atstart=no \\
    --toggle-collect='pelmora::FrmLotto::cmdPrint_Click()' \\
    --toggle-collect='pelmora::PrintProcess::readMessages()' $build/app/pelmora
WRAPPER
chmod +x "$work/pelmora-under-callgrind"
"$bench/pelmora_bench_controls" >"$work/controls"
export PELMORA_PRINT_PROGRAM=$build/app/pelmora-print # the driver's PROGRAM is the wrapper
# Callgrind makes every step slower: the driver waits longer for the window to settle.
QUIET_MS=400 dbus-run-session -- "$bench/pelmora_bench_drive" session \
    "$work/pelmora-under-callgrind" "$work/controls" "$work/cups/out" "$runs" >"$work/session" \
    2>"$work/valgrind.log"
prints=$(grep -c '^sample=print[a-z0-9_]* frame_ms=' "$work/session") # not the floors' lines
callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null >"$work/annotated"
awk -v prints="$prints" '/PROGRAM TOTALS/ { gsub(",", "", $1)
    printf "%d Prints, %.1f M instructions a Print on the window thread\n", prints, $1 / prints / 1e6 }' \
    "$work/annotated"
echo "largest parts, M instructions a Print:"
grep -E 'sheetOf|linesOf|PrintProcess::start|posix_spawn|fitPrintToPrinterPage|FrmLotto::cmdPrint_Click|PrintProcess::readMessages' \
    "$work/annotated" | awk -v prints="$prints" '{ gsub(",", "", $1); name = $0
        sub(/^[^?]*\?\?\?:/, "", name); sub(/ \[.*$/, "", name)
        printf "  %7.2f  %s\n", $1 / prints / 1e6, substr(name, 1, 110) }'
