#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package, with Debian's mingw-w64,
# into a cache outside the work tree, and prints the path it is installed at (the only line on
# stdout; the build's own output goes to stderr). The cache key is the Qt source version and a
# hash of everything below that shapes the build: the configure line, the toolchain file and our
# patches, so that a second run with nothing changed returns at once.
# Debian 12 (bookworm), run as root (it installs packages and may add a deb-src entry for apt).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${VARNOQ_QT_WINDOWS_CACHE:-/var/cache/varnoq/qt6-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
patches=("$root"/packaging/windows/qt6-base-*.patch)

bash scripts/setup.sh windows >&2

# Debian's host tools (moc, rcc, uic) run the build, so the Windows Qt is built from the very
# same source version.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# Only what the program and its tests use: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins, the Fusion and Windows styles. Qt's own copies of zlib, libpng, FreeType,
# HarfBuzz, PCRE2 and double-conversion go in, as there are no Windows builds of them in Debian.
# tabletevent: Debian's source drops the wintab headers. direct2d: left out as the program does
# not use it (see the patch for what that takes in 6.4.2).
configure=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_direct2d=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

hash=$( { printf '%s\n' "${configure[@]}"; cat "$toolchain" "${patches[@]}"; } | sha256sum | cut -c1-12)
prefix=$cache/${version//[^A-Za-z0-9.]/_}-$hash
# One build at a time: CI starts one in the background, and a second caller waits for it and
# then finds it complete.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "build-qt-windows: cached at $prefix" >&2
  echo "$prefix"
  exit 0
fi

# apt-get source needs a deb-src entry; add one for the mirror the binary packages come from.
if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  cat >/etc/apt/sources.list.d/varnoq-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
if ! compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=900 update >&2
fi

work=$cache/build-${prefix##*/}
rm -rf "$work"
mkdir -p "$work/src"
cd "$work/src"
# apt's sandbox user cannot write into root's directories; the download is verified all the same
apt-get -o APT::Sandbox::User=root source --only-source "qt6-base=$version" >&2
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
for p in "${patches[@]}"; do
  patch -d "$src" -p1 --forward <"$p" >&2
done

mkdir -p "$work/build"
cd "$work/build"
nice -n 10 cmake -S "$src" -B . "${configure[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >&2
nice -n 10 cmake --build . --parallel "$(nproc)" >&2
rm -rf "$prefix"
cmake --install . >&2
# The toolchain file lives in the work tree; the installed Qt must not depend on where that is.
cp "$toolchain" "$prefix/mingw-w64-x86_64.cmake"
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "build-qt-windows: installed at $prefix" >&2
echo "$prefix"
