#!/usr/bin/env bash
# A Print measured against the print system's own client and for what it costs the machine, on
# an Xvfb display, a private print server (tests/print/private-cups.sh: its raw queue Test the
# default printer, each job kept as a file, every request in its access log) and a session bus
# of its own; each part alone with PARTS, all of them in about 10 minutes by default:
#
#  lp        ROUNDS rounds (100) of a 20-game Lotto run and four ways of printing its kind of
#            document, interleaved, the order turning by one each round: Print, clicked on the
#            display, to the job's file at the server, and the last Print's document sent with
#            `lp -o raw`, with `lp` as the PDF it is and with the print process run by hand
#            (`pelmora-print FILE`); the median, quartiles and extremes of each, and Print over
#            lp raw, as medians and as the median of each round's own ratio;
#  password  PASSWORD_ROUNDS Prints (30) to a stand-in server that answers every request with
#            HTTP 401 until the password comes (tests/print/ipp-standin.py), seen through a proxy
#            that notes each 401 as it passes (bench/question-proxy.py): the time from the
#            server's question to the password dialog mapped on the display, and from Print to
#            it; the password is then typed and the job made;
#  paused    PAUSED_PRINTS Prints (20) from the window to the paused queue: the window's process
#            and its children before and after (processes, PSS from smaps_rollup, descriptors),
#            and the requests a second the server logs over FOLLOW_SECONDS (10) while the jobs
#            wait; then the queue resumed, and every job's file waited for;
#  rss       RSS_PRINTS Prints (1,000) through the system printer in one process, its resident
#            set after the 10th, the 100th and every 100th (pelmora_bench_print_cycles);
#  pause     PAUSE_PRINTS Prints (50) of the window, the longest event of each from Print
#            pressed through the hand-over and the following of its job, until the window has
#            no print process left (pelmora_bench_print_pause), then as many of its floor
#            (--floor: the window's own part of a Print).
#
#   bench/print-against-lp.sh [BUILD_DIR]     PARTS="lp password paused rss pause" by default;
#                                             CORES=2-5 pins everything to those cores;
#                                             QUIET_MS=80 the quiet that ends a click's frames;
#                                             RAW=DIR keeps every part's raw output there
#
# BUILD_DIR (default /tmp/pelmora-bench-print) is configured as a Release build. The script
# measures whatever print/ and window/ are in the tree, so that the same command gives the
# figures before and after a change.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${PELMORA_BENCH_OWN_BUS:-}" ]]; then
    export PELMORA_BENCH_OWN_BUS=1
    pin=()
    [[ -z "${CORES:-}" ]] || pin=(taskset -c "$CORES")
    exec "${pin[@]}" dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

build=${1:-/tmp/pelmora-bench-print}
parts=${PARTS:-lp password paused rss pause}
rounds=${ROUNDS:-100}
password_rounds=${PASSWORD_ROUNDS:-30}
paused_prints=${PAUSED_PRINTS:-20}
follow_seconds=${FOLLOW_SECONDS:-10}
rss_prints=${RSS_PRINTS:-1000}
pause_prints=${PAUSE_PRINTS:-50}
export QUIET_MS=${QUIET_MS:-80}
bench=$build/bench/window
program=$build/app/pelmora
drive=$bench/pelmora_bench_drive

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-print-against-lp.XXXXXX")
chmod 0711 "$work" # the print server's filters run as its own user
xvfb_pid=
cleanup() {
    [[ -z "${RAW:-}" ]] || { mkdir -p "$RAW" && cp -r "$work"/. "$RAW"/ 2>/dev/null || true; }
    bash "$root/tests/print/private-cups.sh" stop "$work/cups" || true
    [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

wants() { [[ " $parts " == *" $1 "* ]]; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
values_of() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

# The count, median, quartiles and extremes of the numbers on standard input, one a line.
spread() {
    sort -g | awk '
        function at(p,   i, f) { i = 1 + p * (NR - 1); f = int(i); return v[f] + (i - f) * (v[f + 1] - v[f]) }
        { v[NR] = $1 }
        END { if (!NR) { print "no samples"; exit }
            v[NR + 1] = v[NR]
            printf "n %d  median %.2f  quartiles %.2f-%.2f  min %.2f  max %.2f\n", NR, at(0.5),
                at(0.25), at(0.75), v[1], v[NR] }'
}
median() { spread | sed 's/.*median \([^ ]*\).*/\1/'; }

echo "== building in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target pelmora pelmora-print pelmora_bench_drive pelmora_bench_controls \
    pelmora_bench_paused_prints pelmora_bench_print_cycles pelmora_bench_print_pause >/dev/null
export PELMORA_PRINT_PROGRAM=$build/app/pelmora-print

# The private print server, every request written to its access log, its raw queue the default.
CUPS_SERVER=$(PRIVATE_CUPS_WATCH_PID=$$ bash "$root/tests/print/private-cups.sh" start "$work/cups")
export CUPS_SERVER
echo "AccessLogLevel all" >>"$work/cups/cupsd.conf"
kill -HUP "$(cat "$work/cups/cupsd.pid")"
for _ in $(seq 1 100); do
    sleep 0.1
    lpstat -r >/dev/null 2>&1 && break
done
lpadmin -p Test -v capture:/ -E
lpadmin -d Test
jobs_at_server() { find "$work/cups/out" -name 'job-*' | wc -l; }

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || fail "Xvfb did not start"
export DISPLAY=:$display_number HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$bench/pelmora_bench_controls" >"$work/controls"

echo "== $(nproc --all) processors, $(nproc) of them the bench's (cores ${CORES:-all}), load $(load), commit" \
    "$(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- print window app || echo ' (changed)')"

measure_against_lp() {
    echo "== Print against lp, $rounds rounds interleaved, to the job's file at the server (ms);" \
        "load $(load)"
    local before
    before=$(jobs_at_server)
    "$drive" against-lp "$program" "$work/controls" "$work/cups/out" "$rounds" >"$work/lp" \
        || fail "the rounds against lp failed"
    local way
    for way in print_first print lp_raw lp_pdf print_process; do
        printf '  %-14s %s\n' "$way" "$(grep "^sample=$way " "$work/lp" | values_of job_ms | spread)"
    done
    local print raw pdf alone
    print=$(grep '^sample=print ' "$work/lp" | values_of job_ms | median)
    raw=$(grep '^sample=lp_raw ' "$work/lp" | values_of job_ms | median)
    pdf=$(grep '^sample=lp_pdf ' "$work/lp" | values_of job_ms | median)
    alone=$(grep '^sample=print_process ' "$work/lp" | values_of job_ms | median)
    # Each round's Print over the same round's lp raw.
    awk '/^sample=(print|lp_raw) / { split($2, t, "="); split($3, r, "="); ms[$1, r[2]] = t[2] }
        END { for (k in ms) { split(k, p, SUBSEP); if (p[1] == "sample=print" && ms["sample=lp_raw", p[2]] > 0)
            print ms[k] / ms["sample=lp_raw", p[2]] } }' "$work/lp" >"$work/round-ratios"
    echo "  Print / lp raw: medians $(awk -v a="$print" -v b="$raw" 'BEGIN { printf "%.2f", a / b }')," \
        "each round's own ratio: $(spread <"$work/round-ratios")"
    echo "  Print / lp of the PDF: medians $(awk -v a="$print" -v b="$pdf" 'BEGIN { printf "%.2f", a / b }');" \
        "the print process alone / lp raw: medians $(awk -v a="$alone" -v b="$raw" 'BEGIN { printf "%.2f", a / b }')"
    echo "  jobs at the server: $(($(jobs_at_server) - before)) (expected $((1 + 4 * rounds)))"
}

# The first line a starting program writes to a file, waiting at most 10 s for it.
first_line_of() {
    local _
    for _ in $(seq 1 100); do
        [[ -s "$1" ]] && { head -n 1 "$1"; return 0; }
        sleep 0.1
    done
    return 1
}

measure_password() {
    echo "== the password dialog after the server's question, $password_rounds Prints (ms);" \
        "load $(load)"
    mkdir "$work/standin"
    echo password >"$work/standin/mode"
    /usr/bin/python3 "$root/tests/print/ipp-standin.py" "$work/standin" >"$work/standin.port" &
    local standin_pid=$! standin_port proxy_port
    standin_port=$(first_line_of "$work/standin.port") || fail "the stand-in server did not start"
    /usr/bin/python3 "$root/bench/question-proxy.py" "$standin_port" "$work/questions" \
        >"$work/proxy.port" &
    local proxy_pid=$!
    proxy_port=$(first_line_of "$work/proxy.port") || fail "the proxy did not start"
    CUPS_SERVER=127.0.0.1:$proxy_port "$drive" password "$program" "$work/controls" \
        "$work/questions" "$password_rounds" >"$work/password" || fail "the password Prints failed"
    local figure
    for figure in click_to_question_ms question_to_dialog_ms click_to_dialog_ms; do
        printf '  %-22s %s\n' "$figure" "$(values_of "$figure" <"$work/password" | spread)"
    done
    echo "  questions the server asked: $(wc -l <"$work/questions");" \
        "jobs it holds: $(ls "$work/standin" | grep -c '^job-.*\.pdf$') (expected $password_rounds)"
    kill "$proxy_pid" "$standin_pid" 2>/dev/null || true
}

# The children of a process, one a line.
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null | tr ' ' '\n' | sed '/^$/d'; }
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
descriptors() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }
# The window's process and its children: what they are and what they hold.
describe_processes() {
    local window=$1 child count=0 pss=0 fds=0 each=()
    for child in $(children_of "$window"); do
        [[ $(cat "/proc/$child/comm" 2>/dev/null) == pelmora-print ]] || continue
        count=$((count + 1))
        pss=$((pss + $(pss_kib "$child")))
        fds=$((fds + $(descriptors "$child")))
        each+=("$(descriptors "$child")")
    done
    echo "  $2: window PSS $(pss_kib "$window") KiB, $(descriptors "$window") descriptors;" \
        "$count print processes, PSS $pss KiB together, $fds descriptors together" \
        "(each: ${each[*]:-none})"
}
requests_a_second() {
    local before after
    before=$(wc -l <"$work/cups/log/access_log")
    sleep "$follow_seconds"
    after=$(wc -l <"$work/cups/log/access_log")
    awk -v n=$((after - before)) -v s="$follow_seconds" 'BEGIN { printf "%.1f", n / s }'
}

measure_paused() {
    echo "== $paused_prints Prints to the paused queue; load $(load)"
    local before line window
    before=$(jobs_at_server)
    echo "  the server's requests a second with nothing to follow: $(requests_a_second)"
    cupsdisable Test
    coproc paused { exec "$bench/pelmora_bench_paused_prints" "$paused_prints" 2>"$work/paused.err"; }
    read -r -t 20 -u "${paused[0]}" line || fail "the window did not show: $(cat "$work/paused.err")"
    window=${line#shown pid=}
    sleep 1
    describe_processes "$window" "before the Prints"
    echo go >&"${paused[1]}"
    read -r -t 120 -u "${paused[0]}" line || fail "the Prints were not handed over: $(cat "$work/paused.err")"
    [[ $line == "handed_over=$paused_prints" ]] || fail "the window said: $line"
    sleep 2
    describe_processes "$window" "$paused_prints jobs waiting"
    echo "  the server's requests a second while they wait: $(requests_a_second)"
    echo notices >&"${paused[1]}"
    read -r -t 10 -u "${paused[0]}" line
    echo "  the window shows $line"
    cupsenable Test
    local waited
    for waited in $(seq 1 600); do
        (($(jobs_at_server) - before >= paused_prints)) && break
        sleep 0.1
    done
    echo "  resumed: $(($(jobs_at_server) - before)) jobs printed (expected $paused_prints)" \
        "within $(awk -v w="$waited" 'BEGIN { print w / 10 }') s"
    for waited in $(seq 1 300); do
        [[ -z "$(children_of "$window")" ]] && break
        sleep 0.1
    done
    describe_processes "$window" "after they printed"
    echo notices >&"${paused[1]}"
    read -r -t 10 -u "${paused[0]}" line
    echo "  the window shows $line"
    exec {paused[1]}>&-
    wait "$paused_PID" || true
}

measure_rss() {
    echo "== the resident set over $rss_prints Prints in one process; load $(load)"
    "$bench/pelmora_bench_print_cycles" "$rss_prints" >"$work/rss" || fail "the Prints failed"
    tr '\n' ' ' <"$work/rss" | sed 's/prints=//g; s/ rss_kib=/:/g' | fold -s -w 96 | sed 's/^/  /'
    echo
    awk -F'[= ]' '$2 == 10 { tenth = $4 } $2 == 100 { hundredth = $4 } { last = $4; n = $2 } END {
        printf "  RSS 10th %d KiB, 100th %d KiB, %dth %d KiB: %+.2f %% from the 100th, %+.2f %% from the 10th\n",
            tenth, hundredth, n, last, 100 * (last - hundredth) / hundredth, 100 * (last - tenth) / tenth }' \
        "$work/rss"
}

measure_pause() {
    echo "== the window's longest event in each of $pause_prints Prints, hand-over and following" \
        "included (ms); load $(load)"
    local kind options
    for kind in window floor; do
        options=()
        [[ $kind == window ]] || options=(--floor)
        "$bench/pelmora_bench_print_pause" "$pause_prints" "${options[@]}" >"$work/pause-$kind" \
            2>"$work/pause-$kind.err" || fail "the $kind's Prints failed: $(tail -n 3 "$work/pause-$kind.err")"
        local events
        events=$(grep '^print=' "$work/pause-$kind" | values_of event_ms)
        printf '  %-6s longest event %s; over 2 ms in %d of %d Prints\n' "$kind" \
            "$(spread <<<"$events")" "$(awk '$1 > 2' <<<"$events" | wc -l)" \
            "$(wc -l <<<"$events")"
        [[ $kind == window ]] || continue
        echo "         hand-over $(grep '^print=' "$work/pause-$kind" | values_of print_ms | spread)"
        echo "         followed to the last print process's end $(grep '^print=' "$work/pause-$kind" \
            | values_of followed_ms | spread)"
        echo "         first Print: $(grep '^first: ' "$work/pause-$kind" \
            | sed 's/^first: event_ms=\([^ ]*\) .*event="\(.*\)"$/\1 ms: \2/')"
        echo "         worst of the later: $(grep '^later ' "$work/pause-$kind" \
            | sed 's/.*event_ms median=[^ ]* worst=\([^ ]*\) .*worst event=\(.*\)$/\1 ms: \2/')"
    done
}

! wants lp || measure_against_lp
! wants password || measure_password
! wants paused || measure_paused
! wants rss || measure_rss
! wants pause || measure_pause
echo "== done; load $(load)"
