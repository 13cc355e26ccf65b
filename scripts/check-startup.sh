#!/usr/bin/env bash
# CI: from its exec until it stands idle after its first frame the program carries out at most
# 1.25 × the instructions a bare Qt window with one Chinese caption does (bench/bare_window.cpp;
# callgrind, median of 3 runs each), and holds at most 10 MB more memory (medians of RUNS runs each
# by turns, default 30, as /proc sees them under Xvfb; bench/startup_timing.py). Both figures stand
# still whatever else the machine does; the times from exec and on a processor, printed beside
# them, do not: with other programs running, or the processor's clock and caches otherwise, the
# same two programs have measured 1.17 and 1.28 × in processor time. The caption is Chinese
# because the program's first frame is: both load a CJK face before they draw. About two minutes.
# Debian 12, as root; builds what it needs in the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target varnoq bare_window window_timing

build=build/default
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset QT_QPA_PLATFORM XAUTHORITY

# An X server on a display number of its own choosing, so that nothing else shares it; it must
# not reset whenever its last client goes, or the next run finds no display.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "check-startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")"

# A session bus of its own, as on a desktop; without one, D-Bus starts one for every program.
dbus-run-session -- python3 bench/startup_timing.py --watcher "$build/bench/window_timing" \
  --bare "$build/bench/bare_window" --program "$build/app/varnoq" \
  --bare-text "时间结束！" --runs "${RUNS:-30}" --settle-ms 300 --max-memory-mb 10 \
  --instruction-runs 3 --max-instruction-ratio 1.25 \
  2> >(grep -v 'Failed to set fd limit' >&2)
echo "check-startup: the instructions to the first frame and the memory are within bounds of the bare Qt window"
