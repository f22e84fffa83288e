#!/usr/bin/env bash
# The real program under Xvfb in the default style and in styles that leave Alt to the program
# (Adwaita-Dark and Adwaita-HighContrastInverse), typed to through the X test extension: Alt
# alone then Down opens the first menu, and Down, Right, Down and Enter there turn printing on (a
# run leaves Print on); F10 then Down opens it too, and Right and Enter turn printing off again (a
# run leaves Print off); the buttons a run by Alt+Q changed while Alt was held are drawn as without
# it once Alt is let go; Alt then Right and Down reach About; Alt, Down, Up and Enter choose Exit,
# which ends the program with status 0.
#
#   menus-by-keyboard.sh PELMORA [SCREENSHOT_DIR]
set -euo pipefail

pelmora=$1
shots=${2:-}
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
need_tools Xvfb xdotool import convert md5sum
if ! dpkg-query -W -f '${Status}' adwaita-qt6 2>/dev/null | grep -q 'ok installed'; then
    [[ "${CI:-}" == true ]] && fail "adwaita-qt6 is missing (see tools/debian-packages.txt)"
    echo "SKIP: adwaita-qt6 is missing (see tools/debian-packages.txt)"
    exit 77
fi

start_display 1024x768
export HOME=$work/home
mkdir -p "$HOME"
[[ -z "$shots" ]] || mkdir -p "$shots"

# Print's and Exit's buttons (2160 and 7560 twips in, 5520 down the client area, 1695 by 495)
# at 96 dpi.
print_button=(144 387 113 33)
exit_button=(504 387 113 33)

# run_and_clear: a run, its look of Print, and Clear; sets print_after_run.
run_and_clear() {
    local empty=$1
    key alt+q
    wait_until 10 "a run" board_is_not "$empty"
    # The run changed the buttons while Alt was held; once it is let go, they are drawn as the
    # style draws them without it (Exit, unchanged by the run, as at start).
    wait_until 10 "Exit drawn as at start after Alt+Q ($named)" \
        region_is "${exit_button[@]}" "$exit_at_start"
    print_after_run=$(region "${print_button[@]}")
    key alt+c
    wait_until 10 "the board cleared" board_is "$empty"
}

for style in "" Adwaita-Dark Adwaita-HighContrastInverse; do
    named=${style:-the default style}
    start_program "$pelmora" ${style:+QT_STYLE_OVERRIDE=$style}
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    empty=$(board)
    print_off=$(region "${print_button[@]}")
    exit_at_start=$(region "${exit_button[@]}")

    key alt
    key Down
    wait_for_windows 2 "(the Pelmora menu after Alt and Down, $named)"
    shot "menu-${style:-default}.png"
    key Right
    wait_for_windows 3 "(Printing Options by Right, $named)"
    key Down Return
    wait_for_windows 1 "(the menus closed after Printing On, $named)"
    run_and_clear "$empty"
    [[ $print_after_run != "$print_off" ]] || fail "Printing On by keys left Print off ($named)"

    key F10
    wait_for_windows 2 "(the Pelmora menu after F10, $named)"
    key Down Right
    wait_for_windows 3 "(Printing Options after F10, $named)"
    key Return
    wait_for_windows 1 "(the menus closed after Printing Off, $named)"
    run_and_clear "$empty"
    [[ $print_after_run == "$print_off" ]] || fail "Printing Off by F10 left Print on ($named)"

    key alt
    key Right Down
    wait_for_windows 2 "(the Help menu after Alt, Right and Down, $named)"
    key Return
    about=$(timeout 10 xdotool search --sync --onlyvisible \
        --name '^About Pelmora New Dari for Windows 95$' | head -n 1 || true)
    [[ -n "$about" ]] || fail "About did not show after Alt, Right, Down and Enter ($named)"
    key Return
    wait_for_windows 1 "(the About box closed, $named)"

    key alt
    key Down Up
    key Return
    wait_for_end 5
done
echo "menus by keyboard: Alt alone and F10 opened the menus, printing on and off, About and Exit in every style"
