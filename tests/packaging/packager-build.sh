#!/usr/bin/env bash
# The tree as a distribution packager builds it: tests off through CTest's BUILD_TESTING, the
# test and benchmark libraries out of reach, and the distribution's own flags (dpkg-buildflags,
# its CPPFLAGS folded into CXXFLAGS as debhelper does for CMake, the buffer checks raised to
# level 3). It configures and builds the program, and no compile command holds a lower level of
# the buffer checks than the distribution's, nor a stack protector of the project's beside the
# distribution's. Given no flags at all, every compile command has the project's own hardening.
#
#   packager-build.sh CMAKE SOURCE_DIR
#
# Exits 77 (skipped) when a tool is missing, unless CI=true: there a missing tool is a failure.
set -euo pipefail

cmake=$1
source_dir=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in dpkg-buildflags ninja /usr/bin/python3; do
    command -v "$tool" >/dev/null && continue
    [[ "${CI:-}" == true ]] && fail "$tool is missing (see tools/debian-packages.txt)"
    echo "SKIP: $tool is missing (see tools/debian-packages.txt)"
    exit 77
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-packager.XXXXXX")
trap 'rm -rf "$work"' EXIT

# configure BUILD_DIR [CMAKE_ARGUMENTS...]: a packager's configuration, needing nothing of the
# tests' or the benchmarks'.
configure() {
    local build=$1
    shift
    "$cmake" -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" \
        >"$build.log" 2>&1 || fail "the packager's configuration failed: $(tail -n 20 "$build.log")"
}

# buffer_checks BUILD_DIR: one line a compile command: the level of _FORTIFY_SOURCE that stands
# at its end (the last -D or -U of it wins; "none" without one), the number of stack protector
# flags, and the source file.
buffer_checks() {
    /usr/bin/python3 - "$1/compile_commands.json" <<'EOF'
import json, re, shlex, sys
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    level = "none"
    for word in words:
        if re.fullmatch(r"-U_FORTIFY_SOURCE", word):
            level = "none"
        elif match := re.fullmatch(r"-D_FORTIFY_SOURCE(=(\d+))?", word):
            level = match.group(2) or "1"
    protectors = sum(1 for word in words if re.fullmatch(r"-f(no-)?stack-protector.*", word))
    print(level, protectors, entry["file"])
EOF
}

# Without flags of its own: the project's hardening in every Release compile command.
configure "$work/plain" -DCMAKE_BUILD_TYPE=Release
plain=$(buffer_checks "$work/plain")
[[ -n $plain ]] || fail "the plain configuration has no compile commands"
while read -r level protectors file; do
    [[ $level == 2 && $protectors == 1 ]] \
        || fail "plain build: $file compiles with _FORTIFY_SOURCE $level, $protectors stack protectors"
done <<<"$plain"
# The sources by their place in the tree: the tree itself may sit in a folder named like one of
# its own (a checkout in .../bench/).
source_root=$(cd "$source_dir" && pwd)
real_root=$(cd "$source_dir" && pwd -P)
in_tree=$(sed -e "s|$source_root/||" -e "s|$real_root/||" <<<"$plain")
grep -q ' tests/' <<<"$in_tree" && fail "BUILD_TESTING=OFF still compiles tests"
grep -q ' bench/' <<<"$in_tree" && fail "the benchmarks are compiled though nobody asked for them"

# The distribution's flags, as debhelper hands them to CMake, with the buffer checks at level 3.
cppflags=$(dpkg-buildflags --get CPPFLAGS)
if [[ $cppflags == *-D_FORTIFY_SOURCE=* ]]; then
    cppflags=$(sed -E 's/-D_FORTIFY_SOURCE=[0-9]+/-D_FORTIFY_SOURCE=3/' <<<"$cppflags")
else
    cppflags+=" -D_FORTIFY_SOURCE=3"
fi
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    configure "$work/distribution" -DCMAKE_BUILD_TYPE=None
"$cmake" --build "$work/distribution" -j 3 >"$work/build.log" 2>&1 \
    || fail "the packager's build failed: $(tail -n 30 "$work/build.log")"
[[ -x $work/distribution/app/pelmora ]] || fail "the packager's build made no program"
"$work/distribution/app/pelmora" --version >/dev/null || fail "the packager's program does not run"

distribution=$(buffer_checks "$work/distribution")
while read -r level protectors file; do
    [[ $level == 3 ]] || fail "$file compiles with _FORTIFY_SOURCE $level, not the distribution's 3"
    [[ $protectors == 1 ]] || fail "$file compiles with $protectors stack protector flags"
done <<<"$distribution"
echo "packager build: $(wc -l <<<"$distribution") compile commands at the distribution's" \
    "_FORTIFY_SOURCE=3, $(wc -l <<<"$plain") at the project's own 2 without flags; no tests, no bench"
