#!/usr/bin/env bash
# Builds Pelmora (dev preset) and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/ensure-packages.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target pelmora
exec ./build/dev/app/pelmora "$@"
