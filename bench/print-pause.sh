#!/usr/bin/env bash
# The window's longest pause during a Print, on an Xvfb display, a print server (its queue Test
# the default printer, each job kept as a file) and a session bus of its own: RUNS runs of
# pelmora_bench_print_pause, each a fresh window printing a 20-game Lotto run PRINTS times, with
# the load average before each run; then the median and the worst of each run, and the least of
# the runs' worst pauses, which the machine's other work moves least. Then, unless
# INSTRUCTION_PRINTS=0, that many Prints under callgrind, each event of a Print counted apart:
# the instructions of each step, which do not move with the machine's load, so that a step whose
# time is large and whose instruction count is small waits (on the kernel, another process, the
# machine) rather than works.
#
#   bench/print-pause.sh [BUILD_DIR]     RUNS=5 PRINTS=50 INSTRUCTION_PRINTS=6 by default;
#                                        STEPS=1 names the print log's lines in each long event;
#                                        PAUSE_FOLLOW_MS=0 ends each Print at its hand-over;
#                                        RAW=DIR keeps each run's lines, a Print a line
#
# Each Print lasts until the window has no print process left but the one kept ready for the next
# Print: through the following of its job (about 3 s today) and the start of the next ready
# process, so that the default runs take about 15 minutes.
#
# BUILD_DIR (default /tmp/pelmora-bench-window) is configured as a Release build.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-/tmp/pelmora-bench-window}
runs=${RUNS:-5}
prints=${PRINTS:-50}
instruction_prints=${INSTRUCTION_PRINTS:-6}
steps=()
[[ "${STEPS:-0}" == 0 ]] || steps=(--steps)
program=$build/bench/window/pelmora_bench_print_pause

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-print-pause.XXXXXX")
chmod 0711 "$work" # the print server's filters run as its own user
xvfb_pid=
cleanup() {
    [[ -z "${RAW:-}" ]] || { mkdir -p "$RAW" && cp "$work"/window-* "$work"/floor-* "$RAW"/ 2>/dev/null || true; }
    bash "$root/tests/print/private-cups.sh" stop "$work/cups" || true
    [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target pelmora-print pelmora_bench_print_pause >/dev/null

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
export PELMORA_PRINT_PROGRAM=$build/app/pelmora-print

load() { cut -d' ' -f1-3 /proc/loadavg; }
# The value of KEY=VALUE in a line.
value_of() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

echo "== $runs runs of $prints Prints (Lotto 20) of the window and of its floor in turns, each Print" \
    "from Print pressed to the end of its print process; ms"
printf '| run | what | load average | longest event: median | worst | its step | gap between 1 ms ticks: median | worst |\n'
printf '|---|---|---|---:|---:|---|---:|---:|\n'
for run in $(seq 1 "$runs"); do
    for kind in window floor; do
        options=("${steps[@]}")
        [[ $kind == window ]] || options+=(--floor)
        before=$(load)
        dbus-run-session -- "$program" "$prints" "${options[@]}" >"$work/$kind-$run" \
            2>"$work/$kind-$run.err" \
            || { echo "$kind run $run failed:" >&2; cat "$work/$kind-$run.err" >&2; exit 1; }
        summary=$(grep '^later ' "$work/$kind-$run")
        # later N: event_ms median=A worst=B  gap_ms median=C worst=D  print_ms ... worst event="E"
        read -r event_median event_worst gap_median gap_worst < <(echo "$summary" \
            | sed 's/.*event_ms median=\([^ ]*\) worst=\([^ ]*\)  gap_ms median=\([^ ]*\) worst=\([^ ]*\) .*/\1 \2 \3 \4/')
        worst_step=$(echo "$summary" | sed 's/.*worst event="\(.*\)" (Print.*/\1/; s/ \[.*//')
        printf '| %d | %s | %s | %s | %s | %s | %s | %s |\n' "$run" "$kind" "$before" \
            "$event_median" "$event_worst" "$worst_step" "$gap_median" "$gap_worst"
        echo "$event_worst" >>"$work/worsts-$kind"
        echo "$event_median" >>"$work/medians-$kind"
    done
done
for kind in window floor; do
    echo "$kind: least of the runs' worst events $(sort -g "$work/worsts-$kind" | head -n 1) ms," \
        "their medians $(sort -g "$work/medians-$kind" | head -n 1) to" \
        "$(sort -g "$work/medians-$kind" | tail -n 1) ms"
done

# Each step's events over the later Prints of every run: the time, and the window thread's own
# processor time in it (the rest it waited: on the kernel, the X server, a processor).
echo "== the window's steps over the runs' later Prints: events of 0.5 ms or more (ms)"
grep -h '^print=' "$work"/window-[0-9]* | grep -v '^print=1 ' | sed 's/.* long="\(.*\)"$/\1/' \
    | tr ';' '\n' \
    | sed -n 's/^ *\([0-9.]*\) ms (cpu \([0-9.-]*\), runqueue \([0-9.-]*\)) at [0-9.-]*: \(.*\)$/\4\t\1\t\2\t\3/p' \
    | sed 's/ \[[^\t]*//' | sort -t$'\t' -k1,1 -k2,2g | awk -F'\t' '
        function flush() { m = int((n + 1) / 2)
            if (n) printf "  %-56s %4d events  median %6.3f (cpu %5.3f, runqueue %5.3f)  worst %6.3f (cpu %5.3f, runqueue %5.3f)\n",
                step, n, v[m], c[m], q[m], v[n], c[n], q[n] }
        $1 != step { flush(); step = $1; n = 0 } { v[++n] = $2; c[n] = $3; q[n] = $4 }
        END { flush() }'
echo "(cpu: the window thread's processor time in the event; runqueue: the time it waited, ready," \
    "for a processor; the rest it slept, waiting on the kernel, the X server or another process)"
echo "jobs at the print server: $(find "$work/cups/out" -name 'job-*' | wc -l)" \
    "(expected $((runs * prints)))"

((instruction_prints > 0)) || exit 0
echo "== instructions of each event of a Print under callgrind, $instruction_prints Prints" \
    "(the first apart), load $(load)"
mkdir "$work/callgrind"
dbus-run-session -- valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$work/callgrind/out" "$program" "$instruction_prints" \
    >"$work/callgrind.run" 2>"$work/callgrind.log" \
    || { echo "the run under callgrind failed:" >&2; tail "$work/callgrind.log" >&2; exit 1; }
# Each dump: "desc: Trigger: Client Request: PRINT at MS ms: STEP" and "summary: N".
for dump in "$work"/callgrind/out.*; do
    awk -v file="$dump" '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
        /^(summary|totals): / { total = $2 } END { if (name != "") print total "\t" name "\t" file }' "$dump"
done | sort -t$'\t' -k2,2V >"$work/instructions"
awk -F'\t' '{ split($2, part, ": "); print_number = part[1]; sub(/ at .*/, "", print_number)
        step = substr($2, index($2, ": ") + 2)
        if (print_number == 1) { first[step] += $1; next }
        sum[step] += $1; count[step]++; if ($1 > most[step]) most[step] = $1 }
    END { for (step in sum) printf "  %-62s %6.3f M an event, largest %6.3f M (%d events)\n", step,
            sum[step] / count[step] / 1e6, most[step] / 1e6, count[step]
        for (step in first) printf "  first Print: %-49s %6.3f M\n", step, first[step] / 1e6 }' \
    "$work/instructions" | sort
# The largest event of each of the three largest steps of the later Prints, by its largest parts.
echo "== the largest steps of the later Prints under callgrind, by their largest parts (M)"
grep -v $'^[0-9]*\t1 at ' "$work/instructions" | sort -t$'\t' -k1,1gr \
    | awk -F'\t' '{ step = substr($2, index($2, ": ") + 2) } !seen[step]++' | head -n 3 \
    | while IFS=$'\t' read -r total name dump; do
        printf '%s: %.3f M\n' "$name" "$(awk -v t="$total" 'BEGIN { print t / 1e6 }')"
        callgrind_annotate --inclusive=yes "$dump" 2>/dev/null \
            | grep -E '^ *[0-9,]+ .*(pelmora::|QFontDatabase::hasFamily|QFontMetricsF::horizontalAdvance)' \
            | grep -Ev 'pelmora::bench::|QtPrivate::|std::_Function_handler' \
            | awk '{ gsub(",", "", $1); name = $0; sub(/^[^?]*\?\?\?:/, "", name); sub(/ \[.*$/, "", name)
                if (++shown <= 12) printf "  %7.3f  %s\n", $1 / 1e6, substr(name, 1, 100) }'
    done
