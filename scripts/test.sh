#!/usr/bin/env bash
# Sets up a fresh Debian 12 or 13 machine (as root), builds, and runs every test.
# Usage: bash scripts/test.sh [preset [ctest options]]   (presets: default, sanitize, windows)
# windows cross-builds for Windows and runs the tests under Wine; the first run builds Qt for
# Windows (scripts/build-qt-windows.sh, 20 to 30 minutes on two cores), later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
if [ "$preset" = windows ]; then
  bash scripts/setup.sh windows
  VARNOQ_QT_WINDOWS="$(bash scripts/build-qt-windows.sh)"
  export VARNOQ_QT_WINDOWS
else
  bash scripts/setup.sh
fi
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" "$@"
