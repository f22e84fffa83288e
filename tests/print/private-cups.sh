#!/usr/bin/env bash
# A private CUPS print server for tests, apart from the machine's own: its own folder, its own
# port on 127.0.0.1, no systemd, and one backend, "capture", that keeps every job's document.
#
#   private-cups.sh start DIR [PORT]   start a server in DIR (created if missing); without PORT
#                                      a free port is chosen. Prints "127.0.0.1:PORT" and
#                                      writes it to DIR/server. The server has no printers.
#   private-cups.sh stop DIR           stop the server started in DIR (nothing if none runs)
#
# A queue that filters its jobs, as a real printer does (here to PostScript, kept as .ps):
#   lpadmin -p Ps -v capture:/ -E -m drv:///sample.drv/generic.ppd
#
# Clients reach it with CUPS_SERVER=$(cat DIR/server) and a HOME of their own (a ~/.cups/lpoptions
# with a Default line would override the server's default printer). A queue that keeps its jobs:
#   lpadmin -p Test -v capture:/ -E && lpadmin -d Test
# Each job's document lands in DIR/out as job-ID.pdf (or .ps, .bin by its type), written whole
# under a temporary name first; DIR/jobs/job-ID.txt holds the job's queue on its first line and
# its options (media=... and the like) on its second. The server's logs are in DIR/log.
#
# A second backend, "fail", fails every job (CUPS_BACKEND_FAILED): what becomes of the job is the
# queue's printer-error-policy (abort-job, stop-printer, retry-job, retry-current-job).
#
# With PRIVATE_CUPS_WATCH_PID set, the server also stops by itself soon after that process ends,
# so that a crashed test leaves no server behind.
set -euo pipefail
# cupsd and lpstat live in sbin and bin; a user's PATH may lack sbin.
PATH="$PATH:/usr/sbin:/sbin"

usage() {
    echo "usage: $0 start DIR [PORT] | stop DIR" >&2
    exit 2
}

system_server_bin=/usr/lib/cups

write_capture_backend() {
    local dir=$1 backend=$1/serverbin/backend/capture
    {
        echo '#!/bin/sh'
        echo '# Keeps each job document in the server folder; see private-cups.sh.'
        echo 'if [ $# -eq 0 ]; then'
        echo '    echo '\''direct capture "Unknown" "Capture"'\'''
        echo '    exit 0'
        echo 'fi'
        printf 'out=%q/out\n' "$dir"
        echo '# What reaches the backend: after the filters of a filtered queue, PostScript say.'
        echo 'case "${FINAL_CONTENT_TYPE:-${CONTENT_TYPE:-}}" in'
        echo '    application/pdf) ext=pdf ;;'
        echo '    application/postscript | application/vnd.cups-postscript) ext=ps ;;'
        echo '    *) ext=bin ;;'
        echo 'esac'
        echo 'part="$out/.job-$1.part"'
        echo 'if [ $# -ge 6 ]; then cat "$6" >"$part" || exit 1; else cat >"$part" || exit 1; fi'
        echo 'chmod 0644 "$part"'
        echo 'mv "$part" "$out/job-$1.$ext"'
        echo '# The queue and the options the job came with, for tests that compare them.'
        printf 'printf "%%s\\n%%s\\n" "$PRINTER" "$5" >%q/jobs/job-$1.txt\n' "$dir"
    } >"$backend"
    # Owner-only permissions make the scheduler run the backend as root, who owns the folder.
    chmod 0700 "$backend"
}

write_fail_backend() {
    local backend=$1/serverbin/backend/fail
    {
        echo '#!/bin/sh'
        echo '# Fails every job; see private-cups.sh.'
        echo 'if [ $# -eq 0 ]; then'
        echo '    echo '\''direct fail "Unknown" "Fail"'\'''
        echo '    exit 0'
        echo 'fi'
        echo 'echo "ERROR: the printer is not connected" >&2'
        echo 'exit 1'
    } >"$backend"
    chmod 0700 "$backend"
}

write_server_bin() {
    local dir=$1 part
    mkdir -p "$dir/serverbin/backend"
    for part in filter daemon cgi-bin notifier monitor; do
        ln -sfn "$system_server_bin/$part" "$dir/serverbin/$part"
    done
    # Network printers (ipp://, e.g. an IPP Everywhere printer on a loopback port).
    ln -sfn "$system_server_bin/backend/ipp" "$dir/serverbin/backend/ipp"
    write_capture_backend "$dir"
    write_fail_backend "$dir"
}

# A filtered queue (PDF to PostScript, say) runs its filters as the print system's own user when
# the scheduler runs as root: they read the spooled documents and write temporary files, so the
# temporary folders are the print system's as on a real installation (root:lp, 1770), and every
# folder above the server folder must let lp pass.
let_filters_work() {
    local dir=$1 above
    [[ $(id -u) -eq 0 ]] || return 0
    chown root:lp "$dir/tmp" "$dir/spool/tmp"
    chmod 1770 "$dir/tmp" "$dir/spool/tmp"
    above=$dir
    while [[ $above != / ]]; do
        above=$(dirname "$above")
        if ! runuser -u lp -- test -x "$above" 2>/dev/null; then
            echo "private-cups: the print system's user lp cannot pass $above; filtered queues" \
                "will fail (give it o+x)" >&2
            break
        fi
    done
}

# As root the scheduler runs filters as lp; anyone else runs the whole server as themselves.
run_as() {
    if [[ $(id -u) -eq 0 ]]; then
        printf 'User lp\nGroup lp\nSystemGroup root\n'
    else
        printf 'User %s\nGroup %s\nSystemGroup %s\n' "$(id -un)" "$(id -gn)" "$(id -gn)"
    fi
}

write_configuration() {
    local dir=$1 port=$2
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin $dir/serverbin
ServerKeychain $dir/ssl
Printcap $dir/printcap
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
CreateSelfSignedCerts no
$(run_as)
EOF
    cat >"$dir/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel info
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
DefaultEncryption Never
PreserveJobHistory Yes
<Location />
  Order deny,allow
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pick_free_port() {
    local port attempt
    for attempt in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        port_in_use "$port" || {
            echo "$port"
            return 0
        }
    done
    echo "private-cups: no free port found" >&2
    return 1
}

# The scheduler started in DIR, if it still runs: the process must still be that cupsd.
server_pid() {
    local dir=$1 pid
    [[ -f "$dir/cupsd.pid" ]] || return 1
    pid=$(cat "$dir/cupsd.pid")
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $dir/cupsd.conf" || return 1
    echo "$pid"
}

# Waits until the scheduler started in DIR answers on PORT; fails when it ended instead.
wait_until_ready() {
    local dir=$1 port=$2 pid=$3 attempt
    for attempt in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || return 1
        # The log names the port only once this scheduler has bound it.
        if grep -q "Listening to 127.0.0.1:$port" "$dir/log/error_log" 2>/dev/null \
            && lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

watch_owner() {
    local dir=$1 owner=$2 pid=$3
    (
        trap '' HUP
        while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do
            sleep 1
        done
        kill -TERM "$pid" 2>/dev/null || true
    ) </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watch.pid"
}

start_once() {
    local dir=$1 port=$2
    write_configuration "$dir" "$port"
    : >"$dir/log/error_log"
    setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" \
        </dev/null >>"$dir/log/cupsd.out" 2>&1 &
    local pid=$!
    echo "$pid" >"$dir/cupsd.pid"
    if wait_until_ready "$dir" "$port" "$pid"; then
        echo "127.0.0.1:$port" >"$dir/server"
        [[ -n "${PRIVATE_CUPS_WATCH_PID:-}" ]] && watch_owner "$dir" "$PRIVATE_CUPS_WATCH_PID" "$pid"
        return 0
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$dir/cupsd.pid"
    return 1
}

start() {
    local dir=$1 wanted_port=${2:-}
    command -v cupsd >/dev/null || {
        echo "private-cups: cupsd not found (Debian package cups-daemon)" >&2
        exit 3
    }
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if server_pid "$dir" >/dev/null; then
        echo "private-cups: a server already runs in $dir" >&2
        exit 1
    fi
    mkdir -p "$dir"/{spool/tmp,cache,state,tmp,ssl,log,out,jobs}
    chmod 0755 "$dir" "$dir/out" "$dir/jobs"
    let_filters_work "$dir"
    write_server_bin "$dir"

    local attempt port
    for attempt in 1 2 3 4 5; do
        port=${wanted_port:-$(pick_free_port)}
        if start_once "$dir" "$port"; then
            echo "127.0.0.1:$port"
            return 0
        fi
        [[ -z "$wanted_port" ]] || break
    done
    echo "private-cups: the server did not start; its log follows" >&2
    cat "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true
    exit 1
}

stop() {
    local dir=$1 pid attempt
    [[ -d "$dir" ]] || return 0
    if [[ -f "$dir/watch.pid" ]]; then
        pid=$(cat "$dir/watch.pid")
        # The watcher is a copy of the shell that ran this script.
        if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "private-cups.sh start"; then
            kill -TERM "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/watch.pid"
    fi
    if pid=$(server_pid "$dir"); then
        kill -TERM "$pid" 2>/dev/null || true
        for attempt in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/cupsd.pid" "$dir/server"
}

[[ $# -ge 2 ]] || usage
case "$1" in
start)
    [[ $# -le 3 ]] || usage
    start "$2" "${3:-}"
    ;;
stop)
    [[ $# -eq 2 ]] || usage
    stop "$2"
    ;;
*) usage ;;
esac
