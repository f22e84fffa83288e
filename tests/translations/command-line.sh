#!/usr/bin/env bash
# The real programs' own words on the command line in the user's language, here the
# pseudo-translation that LANGUAGE and PELMORA_TRANSLATIONS point at (every text in brackets):
# pelmora --help and a refused argument, pelmora-print --help and a fault of pelmora-print run by
# hand.
#
#   command-line.sh PELMORA PELMORA_PRINT
set -euo pipefail

pelmora=$1
pelmora_print=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-translated-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
# No print server to reach: the file printed by hand fails at once.
export CUPS_SERVER=/nonexistent/cups.sock
unset DISPLAY WAYLAND_DISPLAY

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Whether FILE holds TEXT as a whole line.
has_line() {
    grep -qxF -- "$2" "$1" || fail "no line '$2' in: $(cat "$1")"
}

"$pelmora" --help >"$work/help" 2>&1 || fail "pelmora --help ended with status $?"
has_line "$work/help" "[Quick picks for the five draw games of the New Dari State lottery.]"
grep -qE '^  -h, --help +\[Show this help\.\]$' "$work/help" || fail "--help unmarked: $(cat "$work/help")"
grep -qE "^  -v, --version +\[Show the program's version\.\]$" "$work/help" \
    || fail "--version unmarked: $(cat "$work/help")"
# The toolkit's options, from their heading to their last line.
grep -qzP '\n\[\nQt options:\n(  -[^\n]*\n){3}\]$' "$work/help" \
    || fail "the toolkit's options unmarked: $(cat "$work/help")"

status=0
"$pelmora" surplus >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 2 ]] || fail "pelmora surplus ended with status $status"
has_line "$work/err" "[pelmora: [Unexpected argument 'surplus'.] See 'pelmora --help'."
has_line "$work/err" "]"

"$pelmora_print" --help >"$work/help" 2>&1 || fail "pelmora-print --help ended with status $?"
[[ $(head -c 8 "$work/help") == "[Usage: " ]] || fail "pelmora-print --help unmarked: $(head -3 "$work/help")"
[[ $(tail -n 1 "$work/help") == "]" ]] || fail "pelmora-print --help ends unmarked: $(tail -3 "$work/help")"

printf '%%PDF-1.4\n%%%%EOF\n' >"$work/run.pdf"
status=0
"$pelmora_print" --no-follow "$work/run.pdf" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "pelmora-print FILE ended with status $status: $(cat "$work/err")"
grep -qxE 'pelmora-print: \[The print server .*\]' "$work/err" \
    || fail "pelmora-print's fault unmarked: $(cat "$work/err")"

if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "the command lines are in the pseudo-translation"
