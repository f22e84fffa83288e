#!/usr/bin/env bash
# Measures the program's window on an Xvfb display of its own, with a print server of its own
# (tests/print/private-cups.sh) whose queue is the default printer, and a session bus of its own
# (see bench/README.md):
#  1. start-up to the first frame and the peak resident set of the program itself (app/pelmora),
#     of the harness that starts as it does (with the times of its steps) and of the floor of the
#     first frame; RUNS times each, taking turns; all measured from outside by pelmora_bench_drive;
#  2. SESSIONS printing sessions of the program itself, each in a fresh process: the first
#     printing run, RUNS_PER_SESSION printed Lotto and Pick 10 runs, as many Lotto runs with
#     printing off, each timed from the click to the window's last frame; each Print timed to
#     its last frame and to the job's file at the print server, and after each Print the floor
#     of a Print: the same document sent again in one request on one connection, then with the
#     requests the program makes, without the program;
#  2b. RUN_ROUNDS rounds of runs without Print, taking turns: the program, then the floor of a run
#     (pelmora_bench_run_floor), RUNS_PER_SESSION timed runs of each kind in each, click to frame;
#  3. the quick-pick run as time inside its handler, printing on the default printer, and the
#     PDF render of a printed run;
#  4. CYCLES run and Clear cycles in one process, with the resident set as they go.
# It ends with a table of the medians.
#
#   bench/run-window-bench.sh [BUILD_DIR]
#       RUNS=30 SESSIONS=5 RUNS_PER_SESSION=15 CYCLES=10000 PAUSE=0.3 QUIET_MS=150 by default;
#       CORES=3,4 runs everything on those cores (taskset); CYCLES=0 leaves step 4 out;
#       INSTRUCTION_RUNS=3 starts of the harness and the floor under callgrind (0: none);
#       STARTUP_ONLY=1 ends after the start-up figures; SKIP_STARTUP=1 leaves them out;
#       RUN_ROUNDS=5 by default (0: none); HANDLERS=0 leaves step 3 out; SESSIONS=0 step 2.
#
# BUILD_DIR (default /tmp/pelmora-bench-window) is configured as a Release build and only the
# program and the window's benchmarks are built there.
set -euo pipefail
export LC_ALL=C # bash's EPOCHREALTIME and every figure below use a decimal point

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# A session bus of the script's own for every program it starts; without one, Qt's first
# connection to the bus starts an autolaunch helper in every program.
if [[ -z "${PELMORA_BENCH_OWN_BUS:-}" ]]; then
    export PELMORA_BENCH_OWN_BUS=1
    pin=()
    [[ -z "${CORES:-}" ]] || pin=(taskset -c "$CORES")
    exec "${pin[@]}" dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

build=${1:-/tmp/pelmora-bench-window}
runs=${RUNS:-30}
sessions=${SESSIONS:-5}
runs_per_session=${RUNS_PER_SESSION:-15}
cycles=${CYCLES:-10000}
instruction_runs=${INSTRUCTION_RUNS:-3}
bench=$build/bench/window
program=$build/app/pelmora
drive=$bench/pelmora_bench_drive

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-window-bench.XXXXXX")
# The print server's filters run as its own user, who must be able to pass this folder.
chmod 0711 "$work"
xvfb_pid=
cleanup() {
    bash "$root/tests/print/private-cups.sh" stop "$work/cups" || true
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
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DPELMORA_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" --target pelmora pelmora_bench_startup pelmora_bench_startup_floor \
        pelmora_bench_window pelmora_bench_cycles pelmora_bench_drive pelmora_bench_controls pelmora_bench_run_floor \
        >/dev/null
}

# The print server's queue "Test" as the default printer; it keeps each job in $work/cups/out.
start_print_server() {
    CUPS_SERVER=$(PRIVATE_CUPS_WATCH_PID=$$ bash "$root/tests/print/private-cups.sh" start \
        "$work/cups")
    export CUPS_SERVER
    lpadmin -p Test -v capture:/ -E
    lpadmin -d Test
    echo "== print server $CUPS_SERVER, default printer $(lpstat -d | sed 's/.*: //')"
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

# Starts a program, measured from outside; prints its report line.
launch() {
    case $1 in
    pelmora) "$drive" startup "$program" ;;
    harness) "$drive" startup --report "$bench/pelmora_bench_startup" ;;
    *) "$drive" startup "$bench/pelmora_bench_startup_$1" ;;
    esac
}

# The values of KEY=VALUE in report lines, one a line.
values_of() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The program itself, the harness that starts as it does and reports its steps, and the floor.
startup_names=(pelmora harness floor)

# A program started right after another has ended starts measurably slower while the system and
# the display clean up after the first; a pause between runs keeps that out of the figures.
pause=${PAUSE:-0.3}

measure_startup() {
    echo "== start-up: $runs runs of each program, in turns, ${pause} s apart, after 2 warm-up turns"
    local round index turn count=${#startup_names[@]} line name
    for name in "${startup_names[@]}"; do : >"$work/$name"; done
    for round in $(seq -1 "$runs"); do
        # Each round starts with the next program, so none always follows the same one.
        for turn in $(seq 0 $((count - 1))); do
            index=$(((round + count + turn) % count))
            sleep "$pause"
            line=$(launch "${startup_names[$index]}")
            [[ $line == frame_ms=* ]] || fail "${startup_names[$index]} reported '$line'"
            ((round < 1)) || echo "$line" >>"$work/${startup_names[$index]}"
        done
    done
    for name in "${startup_names[@]}"; do
        printf '%-16s first frame median %5.1f ms  peak RSS median %6d KiB\n' "$name" \
            "$(values_of frame_ms <"$work/$name" | median)" \
            "$(values_of peak_rss_kib <"$work/$name" | median)"
    done
    echo "harness steps (medians, ms from launch): $(for step in application printer window shown first_frame; do
        printf '%s %.1f  ' "$step" "$(values_of "${step}_ms" <"$work/harness" | median)"
    done)"
    echo "pelmora / floor: first frame $(ratio_of frame_ms pelmora floor)," \
        "peak RSS $(ratio_of peak_rss_kib pelmora floor)"
}

# Instructions from launch to the first frame (callgrind, one start each, in turns): the harness
# that starts as the program does, and the floor. Each ends at its first frame.
measure_instructions() {
    ((instruction_runs > 0)) || return 0
    echo "== instructions to the first frame: $instruction_runs starts of each under callgrind"
    local run name
    for name in harness floor; do : >"$work/ir-$name"; done
    for run in $(seq 1 "$instruction_runs"); do
        for name in harness floor; do
            local program=$bench/pelmora_bench_startup
            [[ $name == floor ]] && program=$bench/pelmora_bench_startup_floor
            PELMORA_BENCH_EXIT_AT_FRAME=1 valgrind --tool=callgrind \
                --callgrind-out-file="$work/callgrind.$name.$run" "$program" >/dev/null 2>&1
            callgrind_annotate "$work/callgrind.$name.$run" 2>/dev/null \
                | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print "ir=" $1 }' >>"$work/ir-$name"
        done
    done
    printf '%-8s %6.1f M instructions\n' \
        $(for name in harness floor; do
            echo "$name $(values_of ir <"$work/ir-$name" | median | awk '{ print $1 / 1e6 }')"
        done)
    echo "harness / floor: instructions $(ratio_of ir ir-harness ir-floor)"
}

# The median of KEY in the file of one sample or program over that in another's.
ratio_of() {
    awk -v p="$(values_of "$1" <"$work/$2" | median)" \
        -v m="$(values_of "$1" <"$work/$3" | median)" 'BEGIN { printf "%.2f", p / m }'
}

measure_sessions() {
    ((sessions > 0)) || return 0
    echo "== $sessions printing sessions of the program, $runs_per_session runs of each kind"
    "$bench/pelmora_bench_controls" >"$work/controls"
    local session sample
    : >"$work/session"
    for session in $(seq 1 "$sessions"); do
        sleep "$pause"
        "$drive" session "$program" "$work/controls" "$work/cups/out" "$runs_per_session" \
            >>"$work/session"
    done
    for sample in lotto20_on_first lotto20_on pick10_on lotto20_off print_first print print_pick10 \
        print_first_floor print_floor print_pick10_floor print_first_requests print_requests \
        print_pick10_requests; do
        grep "^sample=$sample " "$work/session" >"$work/$sample" || true
    done
    printf '%-18s %3d samples: click to frame median %6.2f ms\n' \
        $(for sample in lotto20_on_first lotto20_on pick10_on lotto20_off; do
            echo "$sample $(wc -l <"$work/$sample") $(values_of frame_ms <"$work/$sample" | median)"
        done)
    printf '%-18s %3d samples: click to frame median %6.2f ms, to the job at the server %6.2f ms\n' \
        $(for sample in print_first print print_pick10; do
            echo "$sample $(wc -l <"$work/$sample") $(values_of frame_ms <"$work/$sample" | median)" \
                "$(values_of job_ms <"$work/$sample" | median)"
        done)
    printf '%-18s %3d samples: the same document in one request, to the job %6.2f ms\n' \
        $(for sample in print_first_floor print_floor print_pick10_floor; do
            echo "$sample $(wc -l <"$work/$sample") $(values_of job_ms <"$work/$sample" | median)"
        done)
    printf '%-22s %3d samples: the same document with the program'"'"'s requests, to the job %6.2f ms\n' \
        $(for sample in print_first_requests print_requests print_pick10_requests; do
            echo "$sample $(wc -l <"$work/$sample") $(values_of job_ms <"$work/$sample" | median)"
        done)
    echo "Print / its floor, to the job at the server: first $(ratio_of job_ms print_first print_first_floor)," \
        "Lotto 20 $(ratio_of job_ms print print_floor), Pick 10 $(ratio_of job_ms print_pick10 print_pick10_floor)"
    echo "the program's requests without the program / the floor: Lotto 20 $(ratio_of job_ms print_requests print_floor)," \
        "Pick 10 $(ratio_of job_ms print_pick10_requests print_pick10_floor)"
    echo "jobs at the print server: $(find "$work/cups/out" -name 'job-*' | wc -l)" \
        "(expected $((3 * sessions * (1 + 2 * runs_per_session))))"
}

# Runs without Print, the program and the floor of a run taking turns, a fresh process each.
run_rounds=${RUN_ROUNDS:-5}
run_samples=(lotto20_on lotto20_off pick10_on pick10_off)
measure_runs_against_floor() {
    ((run_rounds > 0)) || return 0
    echo "== $run_rounds rounds of runs, the program and the floor of a run in turns," \
        "$runs_per_session runs of each kind"
    [[ -s "$work/controls" ]] || "$bench/pelmora_bench_controls" >"$work/controls"
    local round name sample
    : >"$work/runs-pelmora"
    : >"$work/runs-floor"
    for round in $(seq 1 "$run_rounds"); do
        for name in pelmora floor; do
            local subject=$program
            [[ $name == floor ]] && subject=$bench/pelmora_bench_run_floor
            sleep "$pause"
            "$drive" runs "$subject" "$work/controls" "$runs_per_session" >>"$work/runs-$name"
        done
    done
    for name in pelmora floor; do
        for sample in "${run_samples[@]}"; do
            grep "^sample=$sample " "$work/runs-$name" >"$work/run-$name-$sample" || true
        done
    done
    for sample in "${run_samples[@]}"; do
        printf '%-12s %3d / %3d samples: click to frame, program %6.2f ms, floor %6.2f ms: %s\n' \
            "$sample" "$(wc -l <"$work/run-pelmora-$sample")" "$(wc -l <"$work/run-floor-$sample")" \
            "$(median_of frame_ms "run-pelmora-$sample")" "$(median_of frame_ms "run-floor-$sample")" \
            "$(ratio_of frame_ms "run-pelmora-$sample" "run-floor-$sample")"
    done
}

measure_handlers() {
    [[ "${HANDLERS:-1}" != 0 ]] || { : >"$work/handlers"; return 0; }
    echo "== quick-pick run inside its handler, printing on the default printer; PDF render" \
        "(10 repetitions, interleaved)"
    # Interleaved: run one after the other, the printing-off run, measured last in a warmer
    # process, came out about 12 % faster than interleaved, and the printing-on / off ratio told
    # more of the order than of the printing.
    "$bench/pelmora_bench_window" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
        --benchmark_enable_random_interleaving=true \
        2>&1 | grep -E '^(-|Benchmark|quickPickRun|pdfRender)' | grep -Ev '_(mean|stddev|cv)' \
        | tee "$work/handlers"
}

# The median of a handler benchmark in microseconds, as milliseconds.
handler_ms() {
    awk -v name="$1_median" '$1 == name { printf "%.2f", $2 / ($3 == "ms" ? 1 : 1000) }' \
        "$work/handlers"
}

median_of() { printf '%.2f' "$(values_of "$1" <"$work/$2" | median)"; }
kib_of() { printf '%d' "$(values_of "$1" <"$work/$2" | median)"; }
# The smallest and the largest value of KEY in a sample's file.
range_of() { values_of "$1" <"$work/$2" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.1f-%.1f", low, high }'; }

summary() {
    echo
    echo "== summary (medians)"
    echo "| measure | figure |"
    echo "|---|---:|"
    [[ -n "${SKIP_STARTUP:-}" ]] || {
    echo "| start-up, pelmora, first frame | $(median_of frame_ms pelmora) ms |"
    echo "| start-up, floor, first frame | $(median_of frame_ms floor) ms |"
    echo "| start-up ratio pelmora / floor | $(ratio_of frame_ms pelmora floor) |"
    echo "| peak RSS pelmora / floor | $(kib_of peak_rss_kib pelmora) / $(kib_of peak_rss_kib floor) KiB = $(ratio_of peak_rss_kib pelmora floor) |"
    }
    if ((sessions > 0)); then
        echo "| click to frame, first printing run, Lotto 20 | $(median_of frame_ms lotto20_on_first) ms ($(range_of frame_ms lotto20_on_first), $sessions starts) |"
        echo "| click to frame, later printing runs, Lotto 20 | $(median_of frame_ms lotto20_on) ms |"
        echo "| click to frame, printing runs, Pick 10 10 | $(median_of frame_ms pick10_on) ms |"
        echo "| click to frame, printing off, Lotto 20 | $(median_of frame_ms lotto20_off) ms |"
        echo "| ratio printing on / off, Lotto 20, later runs | $(ratio_of frame_ms lotto20_on lotto20_off) |"
        echo "| ratio first printing run / printing off | $(ratio_of frame_ms lotto20_on_first lotto20_off) |"
        echo "| Print to its frame, first / later | $(median_of frame_ms print_first) / $(median_of frame_ms print) ms |"
        echo "| Print to the job at the server, first / later | $(median_of job_ms print_first) / $(median_of job_ms print) ms |"
        echo "| Print to the job at the server, Pick 10 | $(median_of job_ms print_pick10) ms |"
        echo "| floor of a Print (one request), Lotto 20 / Pick 10 | $(median_of job_ms print_floor) / $(median_of job_ms print_pick10_floor) ms |"
        echo "| Print / its floor, to the job, Lotto 20 / Pick 10 | $(ratio_of job_ms print print_floor) / $(ratio_of job_ms print_pick10 print_pick10_floor) |"
        echo "| the program's requests without the program, to the job, Lotto 20 / Pick 10 | $(median_of job_ms print_requests) / $(median_of job_ms print_pick10_requests) ms |"
    fi
    if ((run_rounds > 0)); then
        local sample
        for sample in "${run_samples[@]}"; do
            echo "| run $sample, program / floor of a run, click to frame | $(median_of frame_ms "run-pelmora-$sample") / $(median_of frame_ms "run-floor-$sample") ms = $(ratio_of frame_ms "run-pelmora-$sample" "run-floor-$sample") |"
        done
    fi
    [[ "${HANDLERS:-1}" != 0 ]] || return 0
    local on off
    on=$(handler_ms quickPickRun/Lotto/20/printingOn/manual_time)
    off=$(handler_ms quickPickRun/Lotto/20/printingOff/manual_time)
    echo "| handler, later printing runs, Lotto 20 | $on ms |"
    echo "| handler, printing runs, Pick 10 10 | $(handler_ms quickPickRun/Pick10/10/printingOn/manual_time) ms |"
    echo "| handler, printing off, Lotto 20 | $off ms |"
    echo "| handler ratio printing on / off, Lotto 20 | $(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.2f", a / b }') |"
}

measure_cycles() {
    ((cycles > 0)) || return 0
    local game
    for game in lotto pick10; do
        echo "== $cycles run and Clear cycles, $game, printing on, most games per run"
        "$bench/pelmora_bench_cycles" "$game" "$cycles" >"$work/cycles-$game"
        cat "$work/cycles-$game"
        # Only the cycles' lines: the program ends with a line of its own.
        awk -F'[= ]' '$1 != "cycles" { next } $2 == 100 { first = $4 } { last = $4 } END {
            printf "RSS after 100 cycles %d KiB, after all %d KiB: %+.2f %%\n", first, last,
                100 * (last - first) / first }' "$work/cycles-$game"
    done
}

build_benchmarks
start_display
start_print_server
if [[ -z "${SKIP_STARTUP:-}" ]]; then
    measure_startup
    measure_instructions
fi
# STARTUP_ONLY=1: the start-up figures alone.
[[ -n "${STARTUP_ONLY:-}" ]] && exit 0
measure_sessions
measure_runs_against_floor
measure_handlers
measure_cycles
summary
