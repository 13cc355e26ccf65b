#!/usr/bin/env bash
# The Windows installer under Wine on Xvfb: installs silently, takes one whole test in the
# installed program with real clicks and keys, uninstalls (tests/desktop/test_windows_installer.py).
# Screenshots land in build/windows/screenshots. Run scripts/package-windows.sh first.
# Debian 12 (bookworm), run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh windows
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
setup=$PWD/dist/varnoq-${version%-*}-windows-x64-setup.exe
if [ ! -f "$setup" ]; then
  echo "check-windows-installer: no $setup; make it with scripts/package-windows.sh" >&2
  exit 1
fi
mkdir -p build/windows/screenshots
VARNOQ_SETUP=$setup VARNOQ_SCREENSHOTS=$PWD/build/windows/screenshots PYTHONDONTWRITEBYTECODE=1 \
  python3 tests/desktop/test_windows_installer.py -v
