#!/usr/bin/env bash
# Counts the instructions of a quick-pick run under callgrind, on an Xvfb display of its own: the
# run's handler (cmdDoQuickPick_Click) and the repaint after it, apart, per run, for a 20-game
# Lotto run with printing on and off and a 10-game Pick 10 run with printing on. The window
# prints to a device that measures like the PDF device (pelmora_bench_cycles). Counts do not
# depend on the machine's load, so two trees compare with one run each (see bench/README.md).
#
#   bench/callgrind-runs.sh [BUILD_DIR]      RUNS=20 by default
#
# BUILD_DIR (default /tmp/pelmora-bench-callgrind) is configured as a Release build and only the
# cycles program is built there.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-/tmp/pelmora-bench-callgrind}
runs=${RUNS:-20}
cycles=$build/bench/window/pelmora_bench_cycles

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-callgrind.XXXXXX")
xvfb_pid=
cleanup() {
    [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target pelmora_bench_cycles >/dev/null

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number QT_QPA_PLATFORM=xcb HOME=$work

# count FUNCTION ARGS...: the instructions inside FUNCTION over the whole program, per run.
count() {
    local function=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
        --toggle-collect="$function" "$cycles" "$@" >/dev/null 2>"$work/log"
    # A helper the program starts reports nothing collected.
    awk -v runs="$runs" '/Collected :/ && $4 > n { n = $4 } END { printf "%.2f", n / runs / 1e6 }' \
        "$work/log"
}

echo "| run | handler (M instructions) | repaint after it (M instructions) |"
echo "|---|---:|---:|"
for setting in "Lotto 20, printing on:lotto" "Lotto 20, printing off:lotto printing-off" \
    "Lotto 20, floor:lotto floor" "Lotto 20, floor printing on:lotto floor-printing" \
    "Pick 10 10, printing on:pick10" "Pick 10 10, printing off:pick10 printing-off" \
    "Pick 10 10, floor:pick10 floor" "Pick 10 10, floor printing on:pick10 floor-printing"; do
    name=${setting%%:*}
    read -r -a arguments <<<"${setting#*:}"
    handler_function='pelmora::FrmLotto::cmdDoQuickPick_Click()'
    [[ "${arguments[1]:-}" != floor* ]] ||
        handler_function='(anonymous namespace)::floorRun(pelmora::bench::FloorRun&, pelmora::GameKind)'
    arguments=("${arguments[0]}" "$runs" "${arguments[@]:1}")
    handler=$(count "$handler_function" "${arguments[@]}")
    repaint=$(count '(anonymous namespace)::repaintTheRun(pelmora::bench::WindowDriver&)' \
        "${arguments[@]}")
    echo "| $name | $handler | $repaint |"
done
