#!/usr/bin/env bash
# The print process's command line, on the real pelmora-print: --help and --version answer on
# standard output with status 0; an unknown option, a bad deadline, the wrong files, or --no-follow
# or --deadline-ms with --window get the fault and the usage on standard error and status 2, and
# nothing is printed. The manual page lists every option and every exit status that --help lists.
#
#   print-process-command-line.sh PELMORA_PRINT VERSION MANUAL_PAGE
set -euo pipefail

program=$1
version=$2
manual_page=$3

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
    "--window --deadline-ms 5000|2|^\$|$usage"
    "--follow run.pdf|2|^\$|$usage"
    "--window --follow|2|^\$|$usage"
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

# section NAME: the manual page's section of that name, from its heading to the next one.
section() { sed -n "/^\.SH \"\?$1\"\?\$/,/^\.SH /p" "$manual_page"; }

# Every option --help lists, in the manual page's OPTIONS section in the page's own spelling: each
# option line of the help begins with the option's names and its value's name.
help_text=$(timeout 20 "$program" --help || true)
options=$(sed -nE 's/^  (-[a-z]|--[a-z-]+)(, --[a-z-]+)?( [A-Z]+)?  .*/\1\2/p' <<<"$help_text")
[[ $(wc -l <<<"$options") -ge 5 ]] || fail "--help lists only these options: $options"
listed=$(section OPTIONS)
while read -r names; do
    for name in ${names//,/ }; do
        grep -qF -- "${name//-/\\-}" <<<"$listed" \
            || fail "the manual page's OPTIONS section does not list $name"
    done
done <<<"$options"

# The exit statuses the help's last paragraph names ("0 printed ..., 1 nothing printed, ...") are
# the ones the manual page's EXIT STATUS section gives, one a paragraph.
help_statuses=$(sed -n '/^Exit status:/,$p' <<<"$help_text" | tr '\n' ' ' \
    | grep -oE '(: |, )[0-9]+ ' | tr -dc '0-9\n' | sort -n)
page_statuses=$(section 'EXIT STATUS' | sed -nE 's/^\.B ([0-9]+)$/\1/p' | sort -n)
[[ -n $help_statuses && $help_statuses == "$page_statuses" ]] \
    || fail "the exit statuses of --help ($(echo $help_statuses)) are not the manual page's" \
        "($(echo $page_statuses))"

[[ $failures -eq 0 ]] || exit 1
echo "print process command line: ${#cases[@]} cases; the manual page lists every option and" \
    "exit status of --help"
