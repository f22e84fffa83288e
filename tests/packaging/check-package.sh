#!/usr/bin/env bash
# Builds the Debian package with CPack from the build tree, and from two fresh checkouts of the
# last commit, unpacks it into a scratch root and checks it as Debian's tools and a user's machine
# meet it: the two checkouts, in different folders, with different umasks, time zones, locales and
# file times, give the same bytes, dated by the last commit; lintian finds no error or warning;
# the control fields; that every file lands where the package says and nothing else comes along;
# the hardened, stripped program; the copyright, changelog and manual pages; the desktop entry and
# AppStream metainfo under their validators and AppStream's compose; and that the unpacked
# program, started by the name the desktop entry gives, opens its window on a display of its own
# and ends when the window is closed.
#
#   check-package.sh CMAKE CPACK CPACK_CONFIG VERSION APP_ID SOURCE_DIR
#
# Exits 77 (skipped) when a tool is missing, unless CI=true: there a missing tool is a failure.
set -Eeuo pipefail

cmake=$1
cpack=$2
cpack_config=$3
version=$4
app_id=$5
source_dir=$6
program=usr/games/pelmora
# The print process, which the program starts for each Print.
print_process=usr/libexec/pelmora/pelmora-print
doc=usr/share/doc/pelmora
icon_sizes=(16 22 24 32 48 64 128 256)
skipped=77

# The shared display set-up: work, fail, start_display, start_program, wait_for_end.
source "$source_dir/tests/e2e/display.sh"
root=$work/root
watchdog_pid=
build_pids=()

stop() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cleanup() {
    local pid
    for pid in "${build_pids[@]}"; do
        stop "$pid"
    done
    stop_display
    stop "$watchdog_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
trap 'exit 130' INT
trap 'exit 143' TERM

require_tools() {
    local tool missing=()
    for tool in "$cmake" "$cpack" git ninja dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog \
        readelf file gzip man lintian desktop-file-validate appstreamcli Xvfb xdotool xprop import \
        convert; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    # AppStream's compose is an add-on of its own package.
    command -v appstreamcli >/dev/null && ! appstreamcli compose --help >/dev/null 2>&1 \
        && missing+=("appstreamcli compose")
    [[ ${#missing[@]} -eq 0 ]] && return 0
    [[ "${CI:-}" == true ]] && fail "missing tools: ${missing[*]} (see tools/debian-packages.txt)"
    echo "SKIP: missing tools: ${missing[*]} (see tools/debian-packages.txt)"
    exit "$skipped"
}

# Builds the package from the build tree into $1 and prints its path.
build_package_into() {
    "$cpack" -G DEB --config "$cpack_config" -B "$1" >"$1.log" 2>&1 \
        || fail "cpack failed: $(cat "$1.log")"
    local debs
    mapfile -t debs < <(find "$1" -maxdepth 1 -name '*.deb')
    [[ ${#debs[@]} -eq 1 ]] || fail "cpack made ${#debs[@]} packages, expected one"
    echo "${debs[0]}"
}

# checkout_and_build DIR UMASK TZ LANG [FILE_TIME]: with that umask, time zone and locale, checks
# the source tree's last commit out into the new folder DIR (its files dated FILE_TIME when given,
# as a checkout made at another time), and builds the program and its package there as the README
# says; the package lands in DIR/build/ci. Run in a process of its own: it sets the umask and the
# environment for good.
checkout_and_build() {
    local dir=$1 file_time=${5:-}
    umask "$2"
    unset LC_ALL LANGUAGE SOURCE_DATE_EPOCH
    export TZ=$3 LANG=$4
    mkdir -p "$dir"
    git init --quiet "$dir"
    git -C "$dir" fetch --quiet "$source_dir" HEAD
    git -C "$dir" -c advice.detachedHead=false checkout --quiet --detach FETCH_HEAD
    [[ $(git -C "$dir" rev-parse HEAD) == "$commit" ]] || fail "$dir holds no checkout of $commit"
    [[ -z $file_time ]] || find "$dir" -path "$dir/.git" -prune \
        -o -exec touch --no-dereference --date="$file_time" {} +
    cd "$dir"
    "$cmake" --preset ci
    # The program and the compressed documents are all the package needs.
    "$cmake" --build --preset ci -j 3 --target pelmora pelmora_compressed_docs
    cd build/ci
    "$cpack" -G DEB
}

# The package from the build tree, and one from each of two checkouts of the last commit, built
# at the same time: the checkouts' packages are the same bytes, and every date in them is the
# last commit's, whatever the folder, umask, time zone, locale and file times of the checkout.
build_packages() {
    # The package's own date is under test, not one from the caller.
    unset SOURCE_DATE_EPOCH
    if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
        local why="$source_dir is no git checkout: the package's date comes from its last commit"
        [[ "${CI:-}" == true ]] && fail "$why"
        echo "SKIP: $why"
        exit "$skipped"
    fi
    commit=$(git -C "$source_dir" rev-parse HEAD)
    local one=$work/one/pelmora two=$work/checkout-two/src/pelmora-copy
    checkout_and_build "$one" 022 UTC C.UTF-8 >"$work/one.log" 2>&1 &
    build_pids+=($!)
    checkout_and_build "$two" 027 Pacific/Kiritimati de_DE.UTF-8 '3 days ago' \
        >"$work/two.log" 2>&1 &
    build_pids+=($!)
    deb=$(build_package_into "$work/cpack")
    local pid name status
    for name in one two; do
        pid=${build_pids[0]}
        build_pids=("${build_pids[@]:1}")
        status=0
        wait "$pid" || status=$?
        [[ $status -eq 0 ]] || fail "checkout $name did not build: $(tail -n 20 "$work/$name.log")"
    done
    checkout_debs=("$one/build/ci/$(basename "$deb")" "$two/build/ci/$(basename "$deb")")
    if ! cmp --quiet "${checkout_debs[@]}"; then
        local listings
        listings=$(diff <(dpkg-deb --contents "${checkout_debs[0]}") \
            <(dpkg-deb --contents "${checkout_debs[1]}") || true)
        [[ -n $listings ]] || listings="the same files, modes and dates; their contents differ"
        fail "two checkouts of $commit build different packages:"$'\n'"$listings"
    fi
    echo "package from two checkouts of $commit: $(stat --format=%s "${checkout_debs[0]}") bytes," \
        "sha256 $(sha256sum "${checkout_debs[0]}" | cut -d' ' -f1)"
    local commit_time dates
    commit_time=$(git -C "$source_dir" log -1 --format=%ct)
    dates=$(dpkg-deb --fsys-tarfile "${checkout_debs[0]}" \
        | TZ=UTC tar --list --verbose --full-time | awk '{ print $4 " " $5 }' | sort -u)
    [[ $dates == "$(date --utc --date="@$commit_time" '+%Y-%m-%d %H:%M:%S')" ]] \
        || fail "the package's files are dated $dates, not by the last commit"
}

# lintian, as a Debian maintainer runs it, on each package: no error and no warning, whatever its
# profile.
check_lintian() {
    local package report status
    for package in "$deb" "${checkout_debs[@]}"; do
        status=0
        report=$(lintian --fail-on error,warning --display-info "$package" 2>&1) || status=$?
        report=$(grep -v '^running with root privileges' <<<"$report" || true)
        [[ -n $report ]] && echo "lintian on $package: $report"
        [[ $status -eq 0 ]] || fail "lintian finds errors or warnings in $package (status $status)"
    done
}

field() { dpkg-deb --field "$deb" "$1"; }

check_control_fields() {
    [[ $(field Package) == pelmora ]] || fail "package name is '$(field Package)'"
    [[ $(field Version) == "$version" ]] || fail "version is '$(field Version)', not $version"
    [[ $(field Architecture) == "$(dpkg --print-architecture)" ]] \
        || fail "architecture is '$(field Architecture)'"
    [[ $(field Maintainer) =~ ^Pelmora\ developers\ \<[^@\>]+@example\.org\>$ ]] \
        || fail "maintainer is '$(field Maintainer)'"
    # Printing is optional: a print server is suggested, never pulled in.
    local suggested package
    suggested=$(names_in Suggests)
    for package in cups cups-client; do
        grep -qx "$package" <<<"$suggested" || fail "Suggests lacks $package: '$(field Suggests)'"
    done
    for package in cups cups-daemon cups-client; do
        grep -qx "$package" <<<"$(names_in Depends; names_in Pre-Depends; names_in Recommends)" \
            && fail "the package installs $package with itself; printing is optional"
    done
    return 0
}

# The package names in one of the package's relationship fields, one a line, without versions
# or alternatives' bars; nothing for a field the package lacks.
names_in() { { field "$1" || true; } | tr ',|' '\n\n' | sed -E 's/^ *//; s/[ (].*//; /^$/d'; }

# The names in the package's Depends, one a line, without versions.
depended_on() { names_in Depends; }

# The packages that hold the libraries the unpacked program and its print process load, one a
# line.
packages_of_loaded_libraries() {
    local library file paths=()
    for library in $(ldd "$root/$program" "$root/$print_process" | awk '/=> \// { print $3 }'); do
        # A merged /usr: dpkg knows each file under one of its two names.
        file=$(realpath "$library")
        paths+=("$file" "${file/#\/usr\/lib\///lib/}" "${file/#\/lib\///usr/lib/}")
    done
    { dpkg --search "${paths[@]}" 2>/dev/null || true; } | cut -d: -f1 | sort -u
}

# The window's and the printed page's faces, then the libraries the binaries link (the print
# system's library through the print process, under whichever name the system's package has);
# nothing else.
check_dependencies() {
    local depends package
    depends=$(depended_on)
    for package in fonts-liberation2 libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
        grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
    done
    grep -Eqx 'libcups2(t64)?' <<<"$depends" || fail "Depends lacks libcups2: $(field Depends)"
    local loaded
    loaded=$(packages_of_loaded_libraries)
    while read -r package; do
        [[ $package == fonts-liberation2 ]] \
            || grep -qx "$package" <<<"$loaded" \
            || fail "Depends names $package, which holds no library the program loads"
    done <<<"$depends"
}

# The regular files the package lists, one path a line, without the leading "./".
listed_files() { dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }'; }

check_file_list() {
    local expected actual size
    expected=$(
        printf '%s\n' "$program" "$print_process" "usr/share/applications/$app_id.desktop" \
            "usr/share/metainfo/$app_id.metainfo.xml" usr/share/man/man6/pelmora.6.gz \
            usr/share/man/man1/pelmora-print.1.gz \
            "$doc/copyright" "$doc/changelog.gz" usr/share/icons/hicolor/scalable/apps/pelmora.svg
        for size in "${icon_sizes[@]}"; do
            echo "usr/share/icons/hicolor/${size}x$size/apps/pelmora.png"
        done | sort
    )
    expected=$(sort <<<"$expected")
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
    [[ -x "$root/$program" ]] || fail "$program is not executable"
    local said
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/$program" --version 2>&1) \
        || fail "$program --version failed: $said"
    [[ $said == "Pelmora $version" ]] || fail "$program --version says '$said', not $version"
    file --brief "$root/$program" | grep -q '^ELF' || fail "$program is no ELF program"
    readelf --dynamic "$root/$program" | grep -Eq 'RPATH|RUNPATH' \
        && fail "$program has a library search path of its own, but ships no libraries"
    return 0
}

# The program is built hardened and stripped as Debian's own packages are: its stack protector
# linked in, relocations read-only and bound at start, no symbol table, and none of the compiler's
# .comment and .note sections.
check_program_hardening() {
    local each
    for each in "$program" "$print_process"; do
        check_hardening "$each"
    done
}

check_hardening() {
    # Whole outputs first: grep -q would stop reading early and fail the pipe.
    local program=$1
    local binary=$root/$program symbols headers dynamic sections
    symbols=$(readelf --dyn-syms --wide "$binary")
    headers=$(readelf --program-headers --wide "$binary")
    dynamic=$(readelf --dynamic "$binary")
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
    grep -q GNU_RELRO <<<"$headers" || fail "$program has no read-only relocations"
    grep -Eq 'FLAGS.*(BIND_NOW| NOW)' <<<"$dynamic" || fail "$program binds its symbols lazily"
    sections=$(readelf --section-headers --wide "$binary" \
        | sed -nE 's/^ *\[ *[0-9]+\] +([^ ]+).*/\1/p')
    local kept
    kept=$(grep -Ex '\.comment|\.note|\.symtab' <<<"$sections" | tr '\n' ' ' || true)
    [[ -z $kept ]] || fail "$program keeps sections a stripped program drops: $kept"
}

# The copyright file is machine-readable and carries the licence of the source tree's LICENSE;
# the changelog is a Debian changelog whose latest entry is this version.
check_copyright_and_changelog() {
    local copyright=$root/$doc/copyright
    local format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
    [[ $(head -n 1 "$copyright") == "Format: $format" ]] \
        || fail "the copyright file is not in the machine-readable format"
    grep -q '^License: Expat$' "$copyright" \
        || fail "the copyright file names no Expat (MIT) licence"
    # The stand-alone licence paragraph, the file's last, unfolded, is the permission text of
    # LICENSE.
    local licence_text license_file_text
    licence_text=$(awk '/^License: Expat$/ { start = NR } { line[NR] = $0 }
        END { for (i = start + 1; i <= NR; ++i) print line[i] }' "$copyright" \
        | sed -E 's/^ \.$//; s/^ //')
    license_file_text=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
    [[ $(tr -s ' \n' ' ' <<<"$licence_text") == $(tr -s ' \n' ' ' <<<"$license_file_text") ]] \
        || fail "the copyright file's licence text differs from LICENSE"

    gzip --test "$root/$doc/changelog.gz" || fail "changelog.gz is no gzip file"
    local changelog_version
    changelog_version=$(zcat "$root/$doc/changelog.gz" \
        | dpkg-parsechangelog --file - --show-field Version)
    [[ $changelog_version == "$version" ]] \
        || fail "the changelog's latest entry is $changelog_version, not $version"
}

# Each manual page is compressed as Debian keeps them, renders without a warning from man or
# groff, every warning switched on, and has the sections a reader looks for; lintian's checks of
# manual pages find nothing, down to the pedantic.
check_manual_pages() {
    check_manual_page usr/share/man/man6/pelmora.6.gz PELMORA NAME SYNOPSIS DESCRIPTION OPTIONS \
        'EXIT STATUS' KEYS PRINTING 'PRINT SERVER' ENVIRONMENT FILES 'SEE ALSO'
    check_manual_page usr/share/man/man1/pelmora-print.1.gz PELMORA-PRINT NAME SYNOPSIS \
        DESCRIPTION OPTIONS 'EXIT STATUS' 'PRINT SERVER' ENVIRONMENT FILES 'SEE ALSO'
    local report status=0
    report=$(lintian --no-override --display-level '>=pedantic' --display-experimental \
        --check-part documentation/manual --fail-on error,warning,info,pedantic,experimental \
        "$deb" 2>&1) || status=$?
    report=$(grep -v '^running with root privileges' <<<"$report" || true)
    [[ $status -eq 0 && -z $report ]] \
        || fail "lintian finds fault with the manual pages (status $status): $report"
}

# check_manual_page PATH TITLE SECTION...: the page at PATH in the package, whose header names
# TITLE, has every SECTION.
check_manual_page() {
    local page=$root/$1 title=$2 text warnings
    shift 2
    [[ $(file --brief --mime-type "$page") == application/gzip ]] || fail "$page is not compressed"
    gzip --test "$page" || fail "$page is no whole gzip file"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>"$work/man.log") \
        || fail "man cannot render $page: $(cat "$work/man.log")"
    # groff itself, without man's preprocessors' guesses (MANROFFSEQ) and every warning on.
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 -Z "$page" \
        >/dev/null 2>>"$work/man.log" || fail "groff cannot format $page: $(cat "$work/man.log")"
    warnings=$(cat "$work/man.log")
    [[ -z $warnings ]] || fail "$page renders with warnings: $warnings"
    local section
    for section in "$@"; do
        grep -qx "$section" <<<"$text" || fail "$page has no $section section"
    done
    grep -q "^$title(" <<<"$text" || fail "$page is not the page of ${title,,}"
    grep -q "Pelmora $version" <<<"$text" || fail "$page is not of version $version"
    grep -q 'lp(1)' <<<"$text" || fail "$page does not refer to lp(1)"
}

desktop_key() { sed -n "s/^$1=//p" "$root/usr/share/applications/$app_id.desktop" | head -n 1; }

check_desktop_entry() {
    local desktop=$root/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
    [[ $(desktop_key Name) == Pelmora ]] || fail "the entry's Name is '$(desktop_key Name)'"
    local exec icon
    exec=$(desktop_key Exec)
    [[ -x "$root/usr/games/${exec%% *}" ]] || fail "Exec=$exec names no program in usr/games"
    [[ $(desktop_key Categories) == Game\;*\;* ]] \
        || fail "the entry's Categories '$(desktop_key Categories)' name no category besides Game"
    icon=$(desktop_key Icon)
    local size png
    for size in "${icon_sizes[@]}"; do
        png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
        [[ -f "$png" ]] || fail "Icon=$icon has no ${size}x$size icon in the hicolor theme"
        file --brief "$png" | grep -q "^PNG image data, $size x $size," \
            || fail "the ${size}x$size icon is $(file --brief "$png")"
    done
    [[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] \
        || fail "Icon=$icon has no scalable icon in the hicolor theme"
}

# Every finding of appstreamcli's, down to the pedantic ones.
pedantic_findings() {
    appstreamcli validate --pedantic --no-net "$1" 2>&1 | grep -E '^[EWIP]: ' || true
}

check_metainfo() {
    local metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --pedantic --no-net "$metainfo" \
        || fail "appstreamcli rejects the metainfo"
    local findings
    findings=$(pedantic_findings "$metainfo")
    [[ -z $findings ]] || fail "appstreamcli finds fault with the metainfo: $findings"
    # The tree check finds the desktop entry that the metainfo's launchable names.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
    grep -q "<binary>$(desktop_key Exec)</binary>" "$metainfo" \
        || fail "the metainfo does not provide the program the desktop entry starts"
    grep -q '<project_license>MIT</project_license>' "$metainfo" \
        || fail "the metainfo does not give the MIT licence"
    grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metainfo" \
        || fail "the metainfo has no dated release $version"
}

# AppStream's compose, as a distribution builds its software catalogue: it keeps the component,
# with the 64 and 128 pixel icons that software centres show.
check_compose() {
    local out=$work/compose
    appstreamcli compose --no-net --print-report=full --origin=pelmora --result-root="$out" \
        "$root" >"$work/compose.log" 2>&1 \
        || fail "appstreamcli compose failed: $(cat "$work/compose.log")"
    local catalogue
    catalogue=$(find "$out" -name 'pelmora.xml.gz')
    [[ -n $catalogue ]] || fail "compose wrote no catalogue: $(cat "$work/compose.log")"
    local components
    components=$(zcat "$catalogue")
    grep -q "<id>$app_id</id>" <<<"$components" \
        || fail "compose dropped the component: $(cat "$work/compose.log")"
    local size
    for size in 64 128; do
        grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">" <<<"$components" \
            || fail "the composed component has no ${size}x$size icon"
        [[ -n $(find "$out" -path "*/icons/pelmora/${size}x$size/$app_id.png") ]] \
            || fail "compose wrote no ${size}x$size icon"
    done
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

run_unpacked_program() {
    start_display 1024x768
    watch_over "$xvfb_pid"
    mkdir -p "$work/home" && mkdir -m 0700 "$work/runtime"
    # Started by the desktop entry's Exec name, found on PATH as a launcher would.
    start_program "$(desktop_key Exec)" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        PATH="$root/usr/games:$PATH"
    [[ $(xdotool getwindowpid "$wid") == "$app_pid" ]] || fail "the window is not the program's"
    # The desktop matches the window to its entry by the window's class, the second string of
    # WM_CLASS as the running program sets it.
    local wm_class
    wm_class=$(xprop -id "$wid" WM_CLASS \
        | sed -nE 's/^WM_CLASS\(STRING\) = "[^"]*", "([^"]*)"$/\1/p')
    [[ -n $wm_class && $wm_class == "$(desktop_key StartupWMClass)" ]] \
        || fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass"
    echo "window class: $wm_class"
    # Esc is the window's cancel key: it closes the window and ends the program.
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    wait_for_end 30
}

require_tools
build_packages
check_lintian
check_control_fields
check_file_list
unpack
check_program_hardening
check_dependencies
check_copyright_and_changelog
check_manual_pages
check_desktop_entry
check_metainfo
check_compose
run_unpacked_program
echo "package $(basename "$deb"): reproducible, lintian-clean; files, program, documents," \
    "desktop entry, metainfo, compose and start-up checked"
