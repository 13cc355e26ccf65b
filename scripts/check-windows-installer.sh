#!/usr/bin/env bash
# The Windows release under Wine on Xvfb: the portable program starts from its unpacked folder;
# the installer installs silently, the installed program goes through one whole test with real
# clicks and keys, the uninstaller removes it (tests/desktop/test_windows_installer.py).
# Screenshots land in build/windows/screenshots. Run scripts/package-windows.sh first.
# Debian 12 (bookworm), run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh windows
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
release=$PWD/dist/varnoq-${version%-*}-windows-x64
for file in "$release.zip" "$release-setup.exe"; do
  if [ ! -f "$file" ]; then
    echo "check-windows-installer: no $file; make it with scripts/package-windows.sh" >&2
    exit 1
  fi
done
mkdir -p build/windows/screenshots
VARNOQ_SETUP=$release-setup.exe VARNOQ_ZIP=$release.zip VARNOQ_SCREENSHOTS=$PWD/build/windows/screenshots PYTHONDONTWRITEBYTECODE=1 \
  python3 tests/desktop/test_windows_installer.py -v
