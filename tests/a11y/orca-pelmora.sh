#!/usr/bin/env bash
# Runs the real screen reader, Orca, on the real program under its own Xvfb, with a private
# session bus and a private print server as the default printer, types to the program as a
# blind user does and prints what Orca says after each key, from its debug log (each
# "SPEECH OUTPUT" line, whatever speech synthesizer is there or not). Checks that a run is
# announced as the list of its game with its size once, that after Down on the board Orca says
# one game, "Game k: ...", and its place, "k of n", that flat review reads the game count as its
# number and once, that it reads every row of a 20-game Lotto and Numbers board with each game
# on its own, apart from the next and from the game buttons, that nothing a key makes Orca say
# is said twice, and that a copy (Ctrl+C) and a Print are announced.
#
#   orca-pelmora.sh PELMORA PRIVATE_CUPS_SH
#
# Each step waits for what Orca says (up to 15 s) and fails naming what it waited for. Orca's
# position speaking is turned on in its private settings (it is off in Orca's defaults). Orca
# refuses to start while another Orca of the same user runs: the test waits for that one to end.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pelmora=$1
private_cups=$2

# Inside the private session bus: the program, Orca, and the keys.
if [[ "${ORCA_PELMORA_INSIDE:-}" == 1 ]]; then
    source "$here/on-the-bus.sh"
    source "$here/orca-speech.sh"
    start_program_for_a_screen_reader
    start_orca_and_wait
    job_arrived() { compgen -G "$WORK/cups/out/job-*" >/dev/null; }
    program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

    # flat_review GAME_WORDS: reads the window row by row with flat review, from the top (the
    # Orca key with the keypad's 7) down with the keypad's 9 to the command buttons, and
    # checks the rows: above the board the count is read once; on the board each row holds the
    # game buttons' words, game j and game j + 10, each game heard on its own, "Game j: ...".
    # Sets $rows.
    flat_review() {
        local game_words=$1 row index=0 board=0 above_count=0
        rows=
        press "Insert+KP_Home" "."
        rows=$said
        while [[ "$said" != *"Do Quick Picks"* ]]; do
            ((++index <= 20)) || fail "flat review did not reach the command buttons: $rows"
            press "KP_Page_Up" "."
            rows+=$'\n'$said
        done
        while IFS= read -r row; do
            if [[ "$row" =~ Game\ [0-9]+: ]]; then
                board=$((board + 1))
                [[ "$row" =~ ^((not\ )?selected\ (Lotto|Take\ 5|Win\ 4|Numbers|Pick\ 10)\ )?Game\ $board:\ $game_words\.(\ Game\ $((board + 10)):\ $game_words\.)?$ ]] ||
                    fail "flat review's row $board does not hear its games apart: '$row'"
            elif ((board == 0)); then
                grep -Eqw '20' <<<"$row" && above_count=$((above_count + 1))
            fi
        done <<<"$rows"
        ((board == 10)) || fail "flat review read $board rows of games, not 10: $rows"
        ((above_count == 1)) || fail "flat review read the count $above_count times above the board: $rows"
        # Game j and game j + 10 are both on every row: twenty games, each once.
        [[ $(grep -Eo "Game [0-9]+:" <<<"$rows" | sort -u | wc -l) -eq 20 ]] ||
            fail "flat review did not read each of the twenty games once: $rows"
    }

    lotto='[0-9]+( - [0-9]+){5}, supplementary [0-9]+'
    numbers='[0-9]( - [0-9]){2}'

    # Printing on from the menu, the count to 20 with the scroll bar's End key, a run.
    from=$(lines_said)
    xdotool mousemove --window "$wid" 30 9 click 1
    wait_said "$from" "Pelmora" || fail "the Pelmora menu did not open: $(said_since "$from")"
    press "Down" "Printing Options"
    press "Right" "Printing Off"
    press "Down" "Printing On"
    press "Return" "push button"
    press "Tab" "Exit"
    press "Tab" "Lotto"
    press "Tab" "How Many Games"
    press "End" "^20"
    # Flat review's current item (the keypad's 5): the count, not the thumb's place in percent.
    press "KP_Begin" "20"
    [[ "$said" == 20 ]] || fail "flat review read the scroll bar as '$said', not as the count 20"
    # The run: the list with its game, its size once, then the first game and its place.
    press "Return" "of 20"
    [[ $(head -n 2 <<<"$said") == $'Lotto quick picks.\nList with 20 items.' \
        && $(sed -n 3p <<<"$said") =~ ^"Game 1: "$lotto"."$ && $(wc -l <<<"$said") -eq 4 ]] ||
        fail "the run was not announced once as the list of Lotto quick picks with 20 items," \
            "then its first game and its place: $(tr '\n' '|' <<<"$said")"
    press "Down" "2 of 20"
    [[ $(wc -l <<<"$said") -eq 2 && $(head -n 1 <<<"$said") =~ ^"Game 2: "$lotto"."$ \
        && $(tail -n 1 <<<"$said") =~ ^"2 of 20".?$ ]] ||
        fail "after Down Orca did not say one game and its place: $(tr '\n' '|' <<<"$said")"
    second=$(head -n 1 <<<"$said")
    press "End" "20 of 20"
    press "Home" "1 of 20"
    press "Right" "11 of 20"
    press "Left" "1 of 20"
    flat_review "$lotto"
    grep -qF " $second" <<<"$rows" || fail "flat review did not read game 2 as focus did: $second"
    echo "flat review, Lotto:"
    sed 's/^/    /' <<<"$rows"
    # Ctrl+C on the board: the copy is announced, and the focus stays on the game.
    press "ctrl+c" "copied"
    [[ "$said" == "notification The games were copied to the clipboard." ]] ||
        fail "Ctrl+C was not announced once as a copy: $(tr '\n' '|' <<<"$said")"
    press "Down" "2 of 20"
    [[ $(head -n 1 <<<"$said") == "$second" ]] || fail "after Ctrl+C Down did not reach game 2"
    press "Tab" "Print"
    press "Return" "printer"
    grep -q "went to the printer" <<<"$said" || fail "the Print was not announced"
    wait_until 10 "a job at the print server" job_arrived
    press "Tab" "Clear"
    press "Return" "Do Quick Picks"

    # Twenty Numbers games, three digits each, read row by row.
    press "Tab" "Exit"
    press "Tab" "Lotto"
    press "Down" "Take 5"
    press "Down" "Win 4"
    press "Down" "Numbers"
    press "Return" "of 20"
    [[ $(head -n 2 <<<"$said") == $'Numbers quick picks.\nList with 20 items.' ]] ||
        fail "the Numbers run was not announced as its list with 20 items: $said"
    flat_review "$numbers"
    echo "flat review, Numbers:"
    sed 's/^/    /' <<<"$rows"
    xdotool key Escape
    wait_until 5 "the program to end on Esc" program_ended
    echo "Orca: each game heard on its own by focus and in flat review, the run's size once," \
        "the count once, the copy and the Print announced"
    exit 0
fi

source "$here/../e2e/display.sh"
source "$here/orca-speech.sh"
need_tools Xvfb xdotool dbus-run-session dbus-send cupsd lpadmin orca speech-dispatcher

start_print_server "$private_cups"
export WORK=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
write_orca_settings "$work/orca-settings" '"enablePositionSpeaking": true'
start_display 1024x768
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

ORCA_PELMORA_INSIDE=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$pelmora" "$private_cups" \
    2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)
