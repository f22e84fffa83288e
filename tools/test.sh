#!/usr/bin/env bash
# Builds and runs every test: the format check, the ci preset (Release, warnings as errors)
# and the asan preset (AddressSanitizer + UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/ensure-packages.sh
bash tools/check-format.sh
jobs=$(nproc)
for preset in ci asan; do
    echo "=== $preset ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
