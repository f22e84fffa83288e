# Shared by the scripts that run the real program on a private session bus for a screen reader:
# sourced, inside the bus, never run. Needs pelmora and WORK; sets app_pid and wid.

# A failing step keeps Orca's debug log where ORCA_DEBUG_COPY names, when it is set.
fail() {
    [[ -z "${ORCA_DEBUG_COPY:-}" ]] || cp "$WORK/orca.debug" "$ORCA_DEBUG_COPY" 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

# Starts the program as a screen reader meets it and focuses its window. First it sets what a
# screen reader sets when it starts: the toolkit then exposes its accessibility tree.
start_program_for_a_screen_reader() {
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:$property \
            variant:boolean:true >/dev/null
    done
    "$pelmora" >"$WORK/pelmora.log" 2>&1 &
    app_pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible \
        --name '^Pelmora New Dari for Windows 95$' | head -n 1 || true)
    [[ -n "$wid" ]] || { kill "$app_pid"; fail "the window did not appear"; }
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
