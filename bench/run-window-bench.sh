#!/usr/bin/env bash
# Measures the program's window on an Xvfb display of its own (see bench/README.md):
#  1. start-up to the first painted frame and the peak resident set, Pelmora against a minimal
#     Qt Widgets program of the same window size, RUNS times each, taking turns;
#  2. the quick-pick run as time inside its handler, and the PDF render of a printed run;
#  3. CYCLES run and Clear cycles in one process, with the resident set as they go.
#
#   bench/run-window-bench.sh [BUILD_DIR]        RUNS=30 CYCLES=10000 by default
#
# BUILD_DIR (default /tmp/pelmora-bench-window) is configured as a Release build and only the
# window's benchmarks are built there.
set -euo pipefail
export LC_ALL=C # bash's EPOCHREALTIME and every figure below use a decimal point

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-/tmp/pelmora-bench-window}
runs=${RUNS:-30}
cycles=${CYCLES:-10000}
bench=$build/bench/window

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-window-bench.XXXXXX")
xvfb_pid=
cleanup() {
    [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

build_benchmarks() {
    echo "== building in $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$build" --target pelmora_bench_startup pelmora_bench_startup_minimal \
        pelmora_bench_startup_one_line pelmora_bench_startup_print_libraries pelmora_bench_window \
        pelmora_bench_cycles >/dev/null
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local attempt number=
    for attempt in $(seq 1 200); do
        number=$(head -n 1 "$work/display")
        [[ -n "$number" ]] && break
        sleep 0.1
    done
    [[ -n "$number" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$number
    unset QT_QPA_PLATFORM
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

# Starts a start-up harness, stamping the moment just before the program replaces this
# subshell; prints its report line.
launch() {
    (
        export PELMORA_BENCH_LAUNCHED_AT=$EPOCHREALTIME
        exec "$bench/pelmora_bench_startup$1"
    )
}

# The values of KEY=VALUE in report lines, one a line.
values_of() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The harnesses by the suffix of their names: Pelmora, the minimal program, and the two
# references that split Pelmora's start-up.
startup_programs=("" _minimal _one_line _print_libraries)
startup_names=(pelmora minimal one_line print_libraries)

# A program started right after another has ended starts measurably slower while the system and
# the display clean up after the first; a pause between runs keeps that out of the figures.
pause=${PAUSE:-0.3}

measure_startup() {
    echo "== start-up: $runs runs of each program, in turns, ${pause} s apart, after 2 warm-up turns"
    local round index turn count=${#startup_programs[@]} line
    for name in "${startup_names[@]}"; do : >"$work/$name"; done
    for round in $(seq -1 "$runs"); do
        # Each round starts with the next program, so none always follows the same one.
        for turn in $(seq 0 $((count - 1))); do
            index=$(((round + count + turn) % count))
            sleep "$pause"
            line=$(launch "${startup_programs[$index]}")
            [[ $line == first_frame_ms=* ]] || fail "${startup_names[$index]} reported '$line'"
            ((round < 1)) || echo "$line" >>"$work/${startup_names[$index]}"
        done
    done
    local name
    for name in "${startup_names[@]}"; do
        printf '%-16s %sx%s  first frame median %5.1f ms (after QApplication %5.1f ms)  peak RSS median %6d KiB\n' \
            "$name" "$(head -n 1 "$work/$name" | values_of width)" \
            "$(head -n 1 "$work/$name" | values_of height)" \
            "$(values_of first_frame_ms <"$work/$name" | median)" \
            "$(paste <(values_of first_frame_ms <"$work/$name") \
                <(values_of application_ms <"$work/$name") | awk '{ print $1 - $2 }' | median)" \
            "$(values_of peak_rss_kib <"$work/$name" | median)"
    done
    echo "pelmora's steps (medians, ms from launch): $(for step in application printer window shown first_frame; do
        printf '%s %.1f  ' "$step" "$(values_of "${step}_ms" <"$work/pelmora" | median)"
    done)"
    ratio() {
        awk -v p="$(values_of "$1" <"$work/pelmora" | median)" \
            -v m="$(values_of "$1" <"$work/minimal" | median)" 'BEGIN { printf "%.3f", p / m }'
    }
    echo "pelmora / minimal: first frame $(ratio first_frame_ms) (goal 1.15 at most)," \
        "peak RSS $(ratio peak_rss_kib) (goal 1.2 at most)"
}

measure_handlers() {
    echo "== quick-pick run inside its handler, PDF render (10 repetitions)"
    "$bench/pelmora_bench_window" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
        2>&1 | grep -E '^(-|Benchmark|quickPickRun|pdfRender)' | grep -Ev '_(mean|stddev|cv)'
}

measure_cycles() {
    local game
    for game in lotto pick10; do
        echo "== $cycles run and Clear cycles, $game, printing on, most games per run"
        "$bench/pelmora_bench_cycles" "$game" "$cycles" >"$work/cycles-$game"
        cat "$work/cycles-$game"
        awk -F'[= ]' '$2 == 100 { first = $4 } { last = $4 } END {
            printf "RSS after 100 cycles %d KiB, after all %d KiB: %+.2f %%\n", first, last,
                100 * (last - first) / first }' "$work/cycles-$game"
    done
}

build_benchmarks
start_display
measure_startup
measure_handlers
measure_cycles
