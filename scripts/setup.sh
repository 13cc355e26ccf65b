#!/usr/bin/env bash
# Installs, only when missing, everything the build, the tests and the screenshots need.
# Debian 12 (bookworm) or 13 (trixie), run as root. `setup.sh windows` adds what the Windows build
# needs. With VARNOQ_SETUP_DOWNLOAD_ONLY=1 it only fetches the missing packages into apt's archive
# (a root being readied ahead of its tests).
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
have_lists() {
  [ -n "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]
}
# A bare root has no package lists yet; the versioned names below are looked up in them.
if ! have_lists && [ "$(id -u)" -eq 0 ]; then
  apt-get update
fi
clang_version="$(bash scripts/clang-version.sh)"

packages=(
  # build
  g++ cmake ninja-build qt6-base-dev
  # Wayland: the program asks the compositor, through Qt's connection to it, whether it decorates
  # windows, and opens its window menu (Qt's platform interface from the private headers,
  # libwayland-client's declarations, the xdg-shell protocol through wayland-scanner)
  qt6-base-private-dev libwayland-dev wayland-protocols
  # real windows and screenshots
  xvfb xauth x11-apps imagemagick xdotool
  # Chinese text, and Qt's own texts (context menus, dialog buttons) in Chinese
  fonts-wqy-microhei qt6-translations-l10n
  # a decimal-comma locale for the conversion tests (built into the build tree)
  locales
  # benchmarks (bench/measure.sh runs its measurements with python3), and the start-up check,
  # which times windows through the X server's DAMAGE extension inside a session bus of its own
  libbenchmark-dev python3 util-linux libxcb1-dev libxcb-damage0-dev pkgconf dbus-daemon
  # fuzzing (libFuzzer comes with clang) and the leak check
  "clang-$clang_version" "libclang-rt-$clang_version-dev" valgrind libc6-dbg
  # the Debian package (debian/), its manual pages and its checks: dpkg-buildpackage, lintian,
  # the autopkgtest runner
  desktop-file-utils appstream dpkg-dev file binutils x11-utils man-db
  build-essential debhelper fakeroot lintian autopkgtest
  # the package check copies the clone's tracked files with git
  git
  # real desktops for tests/desktop: a window manager, a session bus, and the desktop palettes
  # that reach Qt programs (GNOME's through the GTK theme, others through qt6ct)
  openbox dbus qt6-gtk-platformtheme gnome-themes-extra qt6ct
  # the accessibility bus, through which the tests read the windows as assistive tools do
  at-spi2-core python3-pyatspi
  # a Chinese desktop's input method: fcitx5 with pinyin, its full-width mode and its Qt 6 front
  # end, driven over D-Bus
  fcitx5 fcitx5-chinese-addons fcitx5-module-fullwidth fcitx5-frontend-qt6
  python3-gi gir1.2-glib-2.0
  # a screen reader: Orca, speaking through speech-dispatcher into espeak-ng without sound
  orca speech-dispatcher espeak-ng
  # Wayland: Qt's Wayland platform, and Weston (its X11 back end nests it in Xvfb for the tests)
  qt6-wayland weston
  # Xfce's window manager (its settings daemon xfconf comes with it), which maximizes in its own
  # order of events, and KDE's on X11: the results window's maximize and restore under both
  xfwm4 kwin-x11
  # GNOME: mutter nested on Wayland, with its XWayland for X11 clients
  mutter xwayland
  # KDE Plasma's compositor on Wayland, nested in Xvfb for the tests, with its Breeze decoration
  kwin-wayland kwin-style-breeze
  # the same checks in a bare Debian 13 root (scripts/debian13.sh): debootstrap makes it, unshare
  # (util-linux) and ip give it namespaces of its own
  debootstrap iproute2
)

# The Windows build, its tests under Wine and its release; kept out of the Linux set so that the
# Linux tests do not pull in a cross compiler and Wine. The Qt for Windows is built from Debian's
# qt6-base source package (scripts/build-qt-windows.sh), with its host tools from qt6-base-dev.
windows_packages=(
  g++-mingw-w64-x86-64-posix dpkg-dev wine64 nsis zip qt6-translations-l10n
)
if [ "${1:-}" = windows ]; then
  packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (${missing[*]}); run this script as root" >&2
    exit 1
  fi
  # Another apt run (unattended upgrades, say) may hold the lock for a while.
  install=(apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends)
  [ "${VARNOQ_SETUP_DOWNLOAD_ONLY:-}" = 1 ] && install+=(--download-only)
  if ! "${install[@]}" "${missing[@]}"; then
    # stale package lists are the usual cause
    apt-get -o DPkg::Lock::Timeout=900 update
    "${install[@]}" "${missing[@]}"
  fi
fi
