#!/usr/bin/env bash
# The program's command line, on the real program: --help and --version answer on standard
# output with status 0, with a display or without one; an unknown option, an option without its
# value or an argument gets one line on standard error and status 2, with a display or without
# one; and in none of these cases does the window open (the program ends by itself). The manual page lists every option that --help lists.
#
#   command-line.sh PELMORA VERSION MANUAL_PAGE
set -euo pipefail

pelmora=$1
version=$2
manual_page=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run WINDOW_SYSTEM ARGUMENTS...: sets status, out and err. WINDOW_SYSTEM is offscreen, or none:
# no display at all. A program that opened its window would not end: the timeout's status 124
# says so.
run() {
    local window_system=(env QT_QPA_PLATFORM=offscreen)
    [[ $1 == none ]] && window_system=(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY)
    shift
    status=0
    timeout 20 "${window_system[@]}" "$pelmora" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

usage='^Usage: [^ ]*pelmora \[options\]'
# Window system | arguments | status | standard output (a pattern) | standard error (a pattern).
# Help and version answer without a display too.
cases=(
    "offscreen|--version|0|^Pelmora $version\$|^\$"
    "offscreen|-v|0|^Pelmora $version\$|^\$"
    "none|--version|0|^Pelmora $version\$|^\$"
    "none|-platform offscreen --version|0|^Pelmora $version\$|^\$"
    "offscreen|-reverse --version|0|^Pelmora $version\$|^\$"
    "offscreen|--help|0|$usage|^\$"
    "offscreen|-h|0|$usage|^\$"
    "none|--help|0|$usage|^\$"
    "offscreen|--frobnicate|2|^\$|^pelmora: Unknown option 'frobnicate'\. See 'pelmora --help'\.\$"
    "offscreen|-x --version|2|^\$|^pelmora: Unknown option 'x'\. See 'pelmora --help'\.\$"
    "none|--frobnicate|2|^\$|^pelmora: Unknown option 'frobnicate'\. See 'pelmora --help'\.\$"
    "offscreen|games.txt|2|^\$|^pelmora: Unexpected argument 'games.txt'\. See 'pelmora --help'\.\$"
    "none|games.txt|2|^\$|^pelmora: Unexpected argument 'games.txt'\. See 'pelmora --help'\.\$"
    "none|-display :9 games.txt|2|^\$|^pelmora: Unexpected argument 'games.txt'\. See 'pelmora --help'\.\$"
    "none|-- --version|2|^\$|^pelmora: Unexpected argument '--version'\. See 'pelmora --help'\.\$"
    "offscreen|-style|2|^\$|^pelmora: Missing value after '-style'\. See 'pelmora --help'\.\$"
    "none|-style|2|^\$|^pelmora: Missing value after '-style'\. See 'pelmora --help'\.\$"
    "none|-display|2|^\$|^pelmora: Missing value after '-display'\. See 'pelmora --help'\.\$"
    "none|--version -platform|2|^\$|^pelmora: Missing value after '-platform'\. See 'pelmora --help'\.\$"
    "none|-ncols 8|2|^\$|^pelmora: Unknown option 'ncols'\. See 'pelmora --help'\.\$"
    # A toolkit option's value is no argument, with or without the window system it is for.
    "none|-style Fusion -display :9 --version|0|^Pelmora $version\$|^\$"
    "none|-style=Fusion -geometry 10x10 --version|0|^Pelmora $version\$|^\$"
)
for row in "${cases[@]}"; do
    IFS='|' read -r window_system arguments want_status want_out want_err <<<"$row"
    read -ra argv <<<"$arguments"
    run "$window_system" "${argv[@]}"
    [[ $status -eq $want_status ]] \
        || fail "pelmora $arguments ($window_system): status $status, not $want_status"
    [[ $out =~ $want_out ]] \
        || fail "pelmora $arguments ($window_system): standard output is '$out'"
    [[ $err =~ $want_err ]] \
        || fail "pelmora $arguments ($window_system): standard error is '$err'"
done

# Every option --help lists, in the manual page's OPTIONS section: each option line of the help
# begins with the option's names, the first one in the manual page's own spelling.
run offscreen --help
options=$(sed -nE 's/^  (-[a-z]+)(, --[a-z]+)?( <[a-z]+>)? .*/\1\2/p' <<<"$out")
[[ $(wc -l <<<"$options") -ge 5 ]] || fail "--help lists only these options: $options"
section=$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$manual_page")
while read -r names; do
    for name in ${names//,/ }; do
        grep -qF -- "${name//-/\\-}" <<<"$section" \
            || fail "the manual page's OPTIONS section does not list $name"
    done
done <<<"$options"

[[ $failures -eq 0 ]] || exit 1
echo "command line: ${#cases[@]} cases; the manual page lists every option of --help"
