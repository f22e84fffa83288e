#!/usr/bin/env bash
# The real program under Xvfb in the user's language, here the pseudo-translation that LANGUAGE
# and PELMORA_TRANSLATIONS point at (every text in brackets): the About box it opens from its
# Help menu has the translated title.
#
#   about-translated.sh PELMORA
set -euo pipefail

pelmora=$1
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/display.sh"
need_tools Xvfb xdotool import convert

start_display 1024x768
start_program "$pelmora"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# The Help menu's title is 82 pixels in and 9 down at 96 dpi; About is its one item.
click_at 82 9
wait_for_windows 2 "(the Help menu)"
key Down Return
about=$(timeout 10 xdotool search --sync --onlyvisible \
    --name '^\[About Pelmora New Dari for Windows 95\]$' | head -n 1 || true)
if [[ -z "$about" ]]; then
    titles=$(for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        xdotool getwindowname "$window"
    done | tr '\n' '|')
    fail "no About box with the translated title (the program's windows: $titles)"
fi
xdotool windowfocus --sync "$about" 2>/dev/null || true
key Return
wait_for_windows 1 "(the About box closed)"
echo "the real program's About box is in the pseudo-translation"
