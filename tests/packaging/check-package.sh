#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack, unpacks it into a scratch root and
# checks it as a user's machine meets it: the control fields, that every file lands where the
# package says and nothing else comes along, the desktop entry and AppStream metainfo under their
# validators, and that the unpacked program, started by the name the desktop entry gives, opens
# its window on a display of its own and ends when the window is closed.
#
#   check-package.sh CPACK CPACK_CONFIG VERSION APP_ID
#
# Exits 77 (skipped) when a tool is missing, unless CI=true: there a missing tool is a failure.
set -Eeuo pipefail

cpack=$1
cpack_config=$2
version=$3
app_id=$4
title='Pelmora New Dari for Windows 95'
skipped=77

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-package.XXXXXX")
root=$work/root
xvfb_pid=
app_pid=
watchdog_pid=

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

stop() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    stop "$watchdog_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
trap 'exit 130' INT
trap 'exit 143' TERM

require_tools() {
    local tool missing=()
    for tool in "$cpack" dpkg dpkg-deb dpkg-shlibdeps readelf file desktop-file-validate \
        appstreamcli Xvfb xdotool xprop; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    [[ "${CI:-}" == true ]] && fail "missing tools: ${missing[*]} (see tools/debian-packages.txt)"
    echo "SKIP: missing tools: ${missing[*]} (see tools/debian-packages.txt)"
    exit "$skipped"
}

build_package() {
    "$cpack" -G DEB --config "$cpack_config" -B "$work/cpack" >"$work/cpack.log" 2>&1 \
        || fail "cpack failed: $(cat "$work/cpack.log")"
    local debs
    mapfile -t debs < <(find "$work/cpack" -maxdepth 1 -name '*.deb')
    [[ ${#debs[@]} -eq 1 ]] || fail "cpack made ${#debs[@]} packages, expected one"
    deb=${debs[0]}
}

field() { dpkg-deb --field "$deb" "$1"; }

check_control_fields() {
    [[ $(field Package) == pelmora ]] || fail "package name is '$(field Package)'"
    [[ $(field Version) == "$version" ]] || fail "version is '$(field Version)', not $version"
    [[ $(field Architecture) == "$(dpkg --print-architecture)" ]] \
        || fail "architecture is '$(field Architecture)'"
    [[ $(field Maintainer) =~ ^Pelmora\ developers\ \<[^@\>]+@example\.org\>$ ]] \
        || fail "maintainer is '$(field Maintainer)'"
}

# The names in the package's Depends, one a line, without versions.
depended_on() { field Depends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//'; }

# The packages that hold the libraries the unpacked program loads, one a line.
packages_of_loaded_libraries() {
    local library file paths=()
    for library in $(ldd "$root/usr/bin/pelmora" | awk '/=> \// { print $3 }'); do
        # A merged /usr: dpkg knows each file under one of its two names.
        file=$(realpath "$library")
        paths+=("$file" "${file/#\/usr\/lib\///lib/}" "${file/#\/lib\///usr/lib/}")
    done
    { dpkg --search "${paths[@]}" 2>/dev/null || true; } | cut -d: -f1 | sort -u
}

# The window's and the printed page's faces, then the libraries the binary links; nothing else.
# The print system's library comes with Qt's print support, which loads it when printing.
check_dependencies() {
    local depends package
    depends=$(depended_on)
    for package in fonts-liberation2 libc6 libqt6core6 libqt6gui6 libqt6widgets6 \
        libqt6printsupport6; do
        grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
    done
    local loaded
    loaded=$(packages_of_loaded_libraries)
    while read -r package; do
        [[ $package == fonts-liberation2 ]] || grep -qx "$package" <<<"$loaded" \
            || fail "Depends names $package, which holds no library the program loads"
    done <<<"$depends"
}

# The regular files the package lists, one path a line, without the leading "./".
listed_files() { dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }'; }

check_file_list() {
    local expected actual
    expected=$(printf '%s\n' usr/bin/pelmora "usr/share/applications/$app_id.desktop" \
        usr/share/icons/hicolor/32x32/apps/pelmora.png "usr/share/metainfo/$app_id.metainfo.xml" \
        | sort)
    actual=$(listed_files | sort)
    [[ "$actual" == "$expected" ]] \
        || fail "the package holds other files than expected:"$'\n'"$(diff <(echo "$expected") \
            <(echo "$actual") || true)"
}

unpack() {
    dpkg-deb --extract "$deb" "$root"
    local path
    while read -r path; do
        [[ -f "$root/$path" ]] || fail "$path is listed but did not unpack"
    done < <(listed_files)
    [[ -x "$root/usr/bin/pelmora" ]] || fail "usr/bin/pelmora is not executable"
    file --brief "$root/usr/bin/pelmora" | grep -q '^ELF' || fail "usr/bin/pelmora is no ELF program"
    readelf --dynamic "$root/usr/bin/pelmora" | grep -Eq 'RPATH|RUNPATH' \
        && fail "usr/bin/pelmora has a library search path of its own, but ships no libraries"
    return 0
}

desktop_key() { sed -n "s/^$1=//p" "$root/usr/share/applications/$app_id.desktop" | head -n 1; }

check_desktop_entry() {
    local desktop=$root/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
    [[ $(desktop_key Name) == Pelmora ]] || fail "the entry's Name is '$(desktop_key Name)'"
    local exec icon
    exec=$(desktop_key Exec)
    [[ -x "$root/usr/bin/${exec%% *}" ]] || fail "Exec=$exec names no program in usr/bin"
    icon=$(desktop_key Icon)
    local png=$root/usr/share/icons/hicolor/32x32/apps/$icon.png
    [[ -f "$png" ]] || fail "Icon=$icon has no 32x32 icon in the hicolor theme"
    file --brief "$png" | grep -q '^PNG image data, 32 x 32,' \
        || fail "the 32x32 icon is $(file --brief "$png")"
}

check_metainfo() {
    local metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
    # The tree check finds the desktop entry that the metainfo's launchable names.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
    grep -q "<binary>$(desktop_key Exec)</binary>" "$metainfo" \
        || fail "the metainfo does not provide the program the desktop entry starts"
}

# Kills the display, which ends the program on it, and removes the scratch folder when this
# script dies without its own cleanup, e.g. killed at a test timeout.
watch_over() {
    local script=$$ pid=$1
    (
        while kill -0 "$script" 2>/dev/null; do sleep 1; done
        kill "$pid" 2>/dev/null
        rm -rf "$work"
    ) &
    watchdog_pid=$!
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    watch_over "$xvfb_pid"
    local attempt number=
    for attempt in $(seq 1 200); do
        number=$(head -n 1 "$work/display")
        [[ -n "$number" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [[ -n "$number" ]] || fail "Xvfb did not tell its display"
    export DISPLAY=:$number
}

# Prints the id of the program's window once it shows; nothing if the program ends first or the
# window does not show within a minute.
wait_for_window() {
    local attempt wid
    for attempt in $(seq 1 300); do
        wid=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
        [[ -n "$wid" ]] && { echo "$wid"; return 0; }
        kill -0 "$app_pid" 2>/dev/null || return 0
        sleep 0.2
    done
}

wait_for_exit() {
    local attempt
    for attempt in $(seq 1 300); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when its window was closed"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [[ $status -eq 0 ]] || fail "the program ended with status $status: $(cat "$work/pelmora.log")"
}

run_unpacked_program() {
    start_display
    mkdir -p "$work/home" && mkdir -m 0700 "$work/runtime"
    unset QT_QPA_PLATFORM
    # Started by the desktop entry's Exec name, found on PATH as a launcher would.
    HOME=$work/home XDG_RUNTIME_DIR=$work/runtime PATH="$root/usr/bin:$PATH" \
        "$(desktop_key Exec)" >"$work/pelmora.log" 2>&1 &
    app_pid=$!
    local wid
    wid=$(wait_for_window)
    [[ -n "$wid" ]] || fail "no window titled '$title' appeared: $(cat "$work/pelmora.log")"
    [[ $(xdotool getwindowpid "$wid") == "$app_pid" ]] || fail "the window is not the program's"
    # The desktop matches the window to its entry by the window's class.
    xprop -id "$wid" WM_CLASS | grep -q "\"$(desktop_key StartupWMClass)\"\$" \
        || fail "WM_CLASS $(xprop -id "$wid" WM_CLASS) does not match the desktop entry"
    # Esc is the window's cancel key: it closes the window and ends the program.
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_exit
}

require_tools
build_package
check_control_fields
check_file_list
unpack
check_dependencies
check_desktop_entry
check_metainfo
run_unpacked_program
echo "package $(basename "$deb"): files, desktop entry, metainfo and start-up checked"
