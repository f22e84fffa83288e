#!/usr/bin/env bash
# Counts the instructions of every step from a printed run to its PDF under callgrind, step by
# step, for a 20-game Lotto run and a 10-game Pick 10 run (pelmora_bench_board_to_pdf): the
# window's check of the printer's page (fitPrintToPage, with its look-up of the printer font), its
# layout of the document for the page (sheetOf) and its lines for the print process
# (protocol::linesOf), the print process's reading of them (WindowLink::receiveDocument) and its
# PDF (pdfOf); and the same with the draft a Print writes first, before the printer is found (its
# layout and lines count in sheetOf and linesOf, its reading in receiveDocument). Callgrind
# toggles collection on entering and leaving each function named, so none of them may call
# another. Also prints the size of one PDF of each run. Counts do not depend on the machine's
# load, so two trees compare with one run each.
#
#   bench/callgrind-pdf.sh [BUILD_DIR]      PASSES=20 by default
#
# BUILD_DIR (default /tmp/pelmora-bench-pdf) is configured as a Release build and only the bench
# program is built there.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-/tmp/pelmora-bench-pdf}
passes=${PASSES:-20}
program=$build/bench/window/pelmora_bench_board_to_pdf

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-callgrind-pdf.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPELMORA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target pelmora_bench_board_to_pdf >/dev/null
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_RUNTIME_DIR=$work

steps=('::windowChecksThePage(' 'pelmora::sheetOf(' 'pelmora::protocol::linesOf(' 'pelmora::WindowLink::receiveDocument('
    'pelmora::pdfOf(')
toggles=()
for step in "${steps[@]}"; do toggles+=("--toggle-collect=*${step}*"); done

echo "| run | page check | sheetOf | linesOf | receiveDocument | pdfOf | every step | PDF bytes |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for setting in "Lotto 20:lotto 20" "Pick 10 10:pick10 10" "Lotto 20, with the draft:--draft lotto 20" \
    "Pick 10 10, with the draft:--draft pick10 10"; do
    name=${setting%%:*}
    read -r -a arguments <<<"${setting#*:}"
    bytes=$("$program" "${arguments[@]}" 1 2>/dev/null | sed -n 's/.*pdf_bytes=//p')
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no "${toggles[@]}" \
        "$program" "${arguments[@]}" "$passes" >/dev/null 2>"$work/log"
    callgrind_annotate --inclusive=yes --threshold=100 "$work/out" 2>/dev/null >"$work/annotated"
    row="| $name"
    for step in "${steps[@]}"; do
        count=$({ grep -F "$step" "$work/annotated" || true; } | head -1 | awk '{ gsub(",", "", $1); print $1 }')
        row+=$(awk -v n="${count:-0}" -v passes="$passes" 'BEGIN { printf " | %.2f", n / passes / 1e6 }')
    done
    total=$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }' "$work/annotated")
    row+=$(awk -v n="$total" -v passes="$passes" 'BEGIN { printf " | %.2f", n / passes / 1e6 }')
    echo "$row | $bytes |"
done
echo "(M instructions a pass, $passes passes of each run; with the draft, sheetOf, linesOf and receiveDocument count it too)"
