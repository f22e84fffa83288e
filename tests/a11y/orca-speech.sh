# Shared by the scripts that run the real screen reader, Orca, on the real program and read what
# it says from its debug log (each "SPEECH OUTPUT" line, whatever speech synthesizer is there or
# not): sourced, never run. write_orca_settings is for outside the private session bus; the rest
# for inside it (after on-the-bus.sh), with WORK set.

# write_orca_settings DIR [GENERAL]: Orca's own settings in DIR, its defaults but for the JSON
# members GENERAL adds (e.g. '"enablePositionSpeaking": true').
write_orca_settings() {
    local general=${2:+, $2}
    mkdir -p "$1"
    cat >"$1/user-settings.conf" <<EOF
{
  "general": {"activeProfile": ["Default", "default"],
              "startingProfile": ["Default", "default"]$general},
  "pronunciations": {},
  "keybindings": {},
  "profiles": {"default": {"profile": ["Default", "default"]$general}}
}
EOF
}

log=${WORK:-}/orca.debug
orca_pid=

# Orca itself, its debug log written line by line (Orca buffers it), so that what it says can be
# read as it says it.
start_orca() {
    /usr/bin/python3 -c '
import builtins, runpy, sys
log = sys.argv[-1]
opened = builtins.open
def line_by_line(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return opened(file, mode, *args, **kwargs)
builtins.open = line_by_line
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
' -u "$WORK/orca-settings" --debug-file "$log" >"$WORK/orca.log" 2>&1 &
    orca_pid=$!
}
other_orcas() { pgrep -u "$(id -u)" -x orca >/dev/null; }

# Starts Orca once the program runs, and waits until it has said the focused Do Quick Picks.
# Orca runs once per user and refuses to start beside another (the screen-reader test of another
# build of this user's, say): wait for that one to end, up to three minutes, and start again when
# another won the race.
start_orca_and_wait() {
    local deadline attempt
    trap 'kill "$orca_pid" "$app_pid" ${more_pids:-} 2>/dev/null || true' EXIT
    deadline=$((SECONDS + 180))
    while ((SECONDS < deadline)); do
        if ! other_orcas; then
            start_orca
            for _ in $(seq 1 300); do
                grep -q "SPEECH OUTPUT" "$log" 2>/dev/null && break
                kill -0 "$orca_pid" 2>/dev/null || break
                sleep 0.1
            done
            grep -q "Another screen reader" "$WORK/orca.log" || break
            echo "another Orca of this user runs: waiting for it to end"
            orca_pid=
        fi
        sleep "0.$((RANDOM % 9 + 1))" # two tests waiting for one Orca start apart
    done
    [[ -n "$orca_pid" ]] || fail "timed out after 180 s waiting for another Orca of this user to end"
    # Orca starts in seconds on a quiet machine, and in many more on a loaded one.
    for attempt in $(seq 1 600); do
        orca_said "Do Quick Picks push button" && break
        sleep 0.1
    done
    orca_said "Do Quick Picks push button" || fail "timed out after 60 s waiting for Orca to" \
        "start and say the focused Do Quick Picks (it said: $(said_since 0 | tr '\n' '|');" \
        "its output: $(tail -n 5 "$WORK/orca.log" | tr '\n' '|'))"
    echo "start -> $(said_since 0 | tr '\n' '|')"
}

# What Orca said since line FROM of its log, one utterance a line (one said over several lines of
# the log joined by blanks).
said_since() {
    awk -v from="$1" '
        /SPEECH OUTPUT: / { count++; if (count <= from) next; text = $0; sub(/^.*SPEECH OUTPUT: \047/, "", text); open = 1 }
        open && !/SPEECH OUTPUT: / { line = $0; sub(/^ */, "", line); text = text " " line }
        open && /\047 *\[*\{.*$/ { sub(/\047 *\[*\{.*$/, "", text); gsub(/  +/, " ", text); print text; open = 0 }
    ' "$log" 2>/dev/null
}
lines_said() { grep -c "SPEECH OUTPUT" "$log" 2>/dev/null || true; }
# wait_said FROM PATTERN: waits up to 15 s until Orca says something matching PATTERN after line
# FROM of its log, then until it has said nothing new for half a second (up to 5 s more), so that
# the rest of what the key made it say is there too.
wait_said() {
    local from=$1 pattern=$2 attempt count
    for attempt in $(seq 1 150); do
        said_since "$from" | grep -Eq "$pattern" && break
        sleep 0.1
    done
    said_since "$from" | grep -Eq "$pattern" || return 1
    count=$(lines_said)
    for attempt in $(seq 1 10); do
        sleep 0.5
        [[ $(lines_said) == "$count" ]] && return 0
        count=$(lines_said)
    done
}
# press KEYS PATTERN: types the keys, waits for Orca, prints what it said; sets $said. What one
# key makes Orca say, it says once.
press() {
    local from repeated
    from=$(lines_said)
    xdotool key --delay 80 $1
    wait_said "$from" "$2" || fail "after $1 Orca did not say /$2/ within 15 s (it said: $(said_since "$from" | tr '\n' '|'))"
    said=$(said_since "$from" | grep -v -e "^$(echo "$1" | sed 's/.*[+ ]//') *$" \
        -e '^[a-z_]* *$' -e '^\(left\|right\) [a-z]* *$' || true)
    echo "$1 -> $(tr '\n' '|' <<<"$said")"
    repeated=$(sort <<<"$said" | uniq -d)
    [[ -z "$repeated" ]] || fail "after $1 Orca said '$repeated' twice"
}
# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds; fails naming WHAT.
wait_until() {
    local seconds=$1 what=$2 attempt
    shift 2
    for attempt in $(seq 1 $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    fail "timed out after $seconds s waiting for $what"
}
orca_said() { grep -q "SPEECH OUTPUT: '$1" "$log" 2>/dev/null; }
