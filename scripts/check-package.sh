#!/usr/bin/env bash
# Builds the Debian package as a distribution would, from a copy of the clone's tracked files (as
# they stand in the work tree) in a folder of its own, so that the packages land beside it; runs
# lintian (no error, no warning), installs the package, runs its autopkgtest (debian/tests) against
# the installed program, checks what it installed and opens the window from the desktop entry, and
# removes the package again. Debian 12 or 13, as root; replaces an installed varnoq.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

failures=0
fail() {
  echo "check-package: FAIL $*" >&2
  failures=$((failures + 1))
}
ok() { echo "check-package: ok   $*"; }

work="$(mktemp -d)"
installed_by_us=no
cleanup() {
  if [ "$installed_by_us" = yes ]; then apt-get remove -y varnoq >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The tracked files with their changes in the work tree; untracked files stay out, as from a clone.
snapshot="$(git stash create 2>/dev/null || true)"
git archive --format=tar --prefix=varnoq/ "${snapshot:-HEAD}" | tar -x -C "$work"
source_dir="$work/varnoq"
# autopkgtest gets a tree of its own, without the build's output in it.
mkdir "$work/test-tree"
git archive --format=tar "${snapshot:-HEAD}" debian | tar -x -C "$work/test-tree"
(
  cd "$source_dir"
  apt-get build-dep -y .
  DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b
)
arch="$(dpkg --print-architecture)"
version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
deb="$work/varnoq_${version}_${arch}.deb"
dbgsym="$work/varnoq-dbgsym_${version}_${arch}.deb"
changes="$work/varnoq_${version}_${arch}.changes"
for f in "$deb" "$dbgsym" "$changes"; do
  [ -f "$f" ] || { echo "check-package: dpkg-buildpackage made no $(basename "$f")" >&2; exit 1; }
done

# What a distribution's reviewer runs: every tag shown, errors and warnings fail.
if lintian --pedantic --display-info --fail-on error,warning "$changes"; then
  ok "lintian --pedantic: no error, no warning"
else
  fail "lintian reports errors or warnings"
fi

# The Qt libraries come from the program's own dependencies, the font and Qt's Chinese texts from
# ours.
depends="$(dpkg-deb --field "$deb" Depends)"
for wanted in 'fonts-wqy-microhei | fonts-noto-cjk' qt6-translations-l10n libqt6widgets6 \
  libqt6gui6 libqt6core6; do
  if grep -qF -- "$wanted" <<<"$depends"; then ok "Depends has $wanted"; else fail "Depends lacks $wanted: $depends"; fi
done
if [ "$(dpkg-deb --field "$deb" Recommends)" = qt6-wayland ]; then ok "Recommends qt6-wayland"
else fail "Recommends is '$(dpkg-deb --field "$deb" Recommends)', not qt6-wayland"; fi

apt-get install -y "$deb"
installed_by_us=yes

# The package's own test, as Debian's CI runs it, against the program just installed.
autopkgtest_status=0
autopkgtest --no-built-binaries "$work/test-tree/" -- null || autopkgtest_status=$?
if ((autopkgtest_status == 0)); then ok "autopkgtest: window-maps passed"
else fail "autopkgtest ended with status $autopkgtest_status"; fi

share=/usr/share
app_id=net.varnoq.Varnoq
expected=(
  "$share/applications/$app_id.desktop"
  "$share/metainfo/$app_id.metainfo.xml"
  "$share/icons/hicolor/scalable/apps/$app_id.svg"
  "$share/man/man1/varnoq.1.gz"
  "$share/man/zh_CN/man1/varnoq.1.gz"
  "$share/doc/varnoq/copyright"
  "$share/doc/varnoq/changelog.gz"
)
for size in 16 32 48 64 128 256; do
  expected+=("$share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
if [ -x /usr/bin/varnoq ]; then ok "/usr/bin/varnoq"; else fail "/usr/bin/varnoq missing or not executable"; fi
for f in "${expected[@]}"; do
  if [ -s "$f" ]; then ok "$f"; else fail "$f missing or empty"; fi
done
# Each PNG must really be of the size its folder promises, or icon themes pick the wrong one.
for size in 16 32 48 64 128 256; do
  f="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$f" ] || continue
  if file -b "$f" | grep -q "PNG image data, $size x $size,"; then ok "$f is ${size}x${size}"
  else fail "$f is not a ${size}x${size} PNG: $(file -b "$f")"; fi
done
# man finds both pages, the Chinese one for a Chinese reader.
for language in en zh_CN; do
  page="$(man -L "$language" -w varnoq 2>/dev/null || true)"
  want="$share/man/man1/varnoq.1.gz"
  [ "$language" = zh_CN ] && want="$share/man/zh_CN/man1/varnoq.1.gz"
  if [ "$page" = "$want" ]; then ok "man -L $language varnoq: $page"; else fail "man -L $language varnoq finds '$page', not $want"; fi
done
# Stripped, with the symbols in the -dbgsym package under the program's build id.
# (Whole outputs are read first: grep -q leaving a pipe early would fail it under pipefail.)
build_id="$(readelf --notes /usr/bin/varnoq | sed -n 's/^ *Build ID: *//p')"
sections="$(readelf --sections --wide /usr/bin/varnoq)"
if grep -q '\.debug_info' <<<"$sections"; then fail "/usr/bin/varnoq still has debug info"
else ok "/usr/bin/varnoq stripped"; fi
dbgsym_contents="$(dpkg-deb --contents "$dbgsym")"
if [ -n "$build_id" ] &&
  grep -q "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" <<<"$dbgsym_contents"; then
  ok "debug symbols in $(basename "$dbgsym") under build id $build_id"
else
  fail "no debug symbols for build id '$build_id' in $(basename "$dbgsym")"
fi
# Stripping for the package must not lose the hardening.
if bash scripts/check-hardening.sh /usr/bin/varnoq; then ok "installed program hardened"
else fail "installed program not hardened"; fi

# Start the program the way a desktop does: the desktop entry's Exec line, found on PATH, from
# an unrelated folder, on the X11 platform rather than offscreen.
desktop="$share/applications/$app_id.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)"
exec_program="${exec_line%% *}"
if [ "$(command -v "$exec_program")" = /usr/bin/varnoq ]; then ok "Exec=$exec_line runs /usr/bin/varnoq"
else fail "Exec=$exec_line does not run /usr/bin/varnoq (PATH finds: $(command -v "$exec_program" || echo nothing))"; fi

window_check="$work/window-check"
cat >"$window_check" <<'EOF'
set -u
cd /
"$@" &
program=$!
title='"Varnoq": ('
for _ in $(seq 1 100); do
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program"
    echo "check-package: the program ended early (exit $?)" >&2
    exit 1
  fi
  tree="$(xwininfo -root -tree)"
  if grep -qF "$title" <<<"$tree"; then
    grep -F "$title" <<<"$tree" | head -n 1
    # Docks match the window to the desktop entry by its class (StartupWMClass).
    window="$(grep -F "$title" <<<"$tree" | awk '{ print $1; exit }')"
    xprop -id "$window" WM_CLASS
    kill "$program"
    wait "$program" 2>/dev/null
    exit 0
  fi
  sleep 0.1
done
echo "check-package: no window titled Varnoq after 10 s" >&2
kill "$program"
exit 1
EOF
if window_output="$(env -u QT_QPA_PLATFORM xvfb-run -a bash "$window_check" "$exec_program" 2>&1)"; then
  echo "$window_output"
  ok "a window titled Varnoq opened"
  wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
  if grep -Eq "^WM_CLASS\(STRING\) = \"[^\"]*\", \"$wm_class\"\$" <<<"$window_output"; then
    ok "window class $wm_class matches StartupWMClass"
  else
    fail "window class does not match StartupWMClass=$wm_class"
  fi
else
  echo "$window_output" >&2
  fail "no window titled Varnoq"
fi

apt-get remove -y varnoq
installed_by_us=no
if [ ! -e /usr/bin/varnoq ] && [ ! -e "$desktop" ] && [ ! -e "$share/man/man1/varnoq.1.gz" ]; then
  ok "package removed"
else
  fail "files left after removal"
fi

if ((failures)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: the package builds, passes lintian and its autopkgtest, installs, opens its window and removes cleanly"
