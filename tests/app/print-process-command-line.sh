#!/usr/bin/env bash
# The print process's command line, on the real pelmora-print: --help and --version answer on
# standard output with status 0; an unknown option, a bad deadline, the wrong files or --no-follow
# with --window get the fault and the usage on standard error and status 2, and nothing is
# printed.
#
#   print-process-command-line.sh PELMORA_PRINT VERSION
set -euo pipefail

program=$1
version=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-print-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
# No print server to reach: a row that printed would fail rather than print.
export CUPS_SERVER=/nonexistent/cups.sock

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The whole help, from its first line to its last.
help='^Usage: pelmora-print \[--deadline-ms N\] \[--no-follow\] FILE\.pdf
.*  -h, --help        show this text
.*deadline passed\.$'
usage='^Usage: pelmora-print \[--deadline-ms N\] \[--no-follow\] FILE\.pdf
.*deadline passed\.$'
# Arguments | status | standard output (a pattern) | standard error (a pattern).
cases=(
    "--help|0|$help|^\$"
    "-h|0|$help|^\$"
    "--version|0|^pelmora-print $version\$|^\$"
    "-v|0|^pelmora-print $version\$|^\$"
    "--frobnicate run.pdf|2|^\$|^pelmora-print: Unknown option 'frobnicate'\.
$usage"
    "|2|^\$|$usage"
    "one.pdf two.pdf|2|^\$|$usage"
    "--window run.pdf|2|^\$|$usage"
    "--window --no-follow|2|^\$|$usage"
    "--deadline-ms 0 run.pdf|2|^\$|$usage"
    "--deadline-ms soon run.pdf|2|^\$|$usage"
)
for row in "${cases[@]}"; do
    IFS='|' read -r -d '' arguments want_status want_out want_err <<<"$row" || true
    want_err=${want_err%$'\n'}
    read -ra argv <<<"$arguments"
    status=0
    timeout 20 "$program" "${argv[@]}" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    [[ $status -eq $want_status ]] || fail "pelmora-print $arguments: status $status, not $want_status"
    [[ $out =~ $want_out ]] || fail "pelmora-print $arguments: standard output is '$out'"
    [[ $err =~ $want_err ]] || fail "pelmora-print $arguments: standard error is '$err'"
done

[[ $failures -eq 0 ]] || exit 1
echo "print process command line: ${#cases[@]} cases"
