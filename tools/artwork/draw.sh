#!/usr/bin/env bash
# Redraws the window's background picture, the program icon and the icon theme's icons: builds
# the drawing tool in a temporary folder and runs it, which rewrites window/resources/
# background.png, pelmora.png and pelmora.ico, and the icons in packaging/icons/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

# Quiet unless a step fails.
run_quietly() {
    local output
    output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}
run_quietly cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
run_quietly cmake --build "$build"
mkdir -m 0700 "$build/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/runtime" "$build/draw_artwork" "$root"
