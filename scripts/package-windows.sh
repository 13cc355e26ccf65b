#!/usr/bin/env bash
# Makes the Windows release in dist/: a portable zip, varnoq-<version>-windows-x64.zip (the
# stripped program, the Qt and MinGW DLLs and Qt plugins it needs, Qt's Chinese translation),
# and an installer, varnoq-<version>-windows-x64-setup.exe (NSIS). The version is the Debian
# package's, from debian/changelog. Builds Qt for Windows first if it is not built yet.
# Debian 12 (bookworm), run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh windows
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
version=${version%-*} # the upstream version, should the package ever get a Debian revision
project_version=$(sed -n 's/^project(varnoq VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "package-windows: debian/changelog says $version, CMakeLists.txt $project_version" >&2
  exit 1
fi

VARNOQ_QT_WINDOWS=$(bash scripts/build-qt-windows.sh)
export VARNOQ_QT_WINDOWS
cmake --preset windows >/dev/null
nice -n 10 cmake --build --preset windows --target varnoq

triplet=x86_64-w64-mingw32
name=varnoq-$version-windows-x64
work=$root/build/windows/package
stage=$work/$name
rm -rf "$work"
mkdir -p "$stage" "$root/dist"

# Qt's build puts the Windows programs at the top of the build tree, beside their DLLs.
"$triplet-strip" -o "$stage/varnoq.exe" build/windows/varnoq.exe
# A program for the desktop, with no console window, and with its icon for Explorer and shortcuts
# (an icon group among the top-level resources).
headers=$("$triplet-objdump" -p "$stage/varnoq.exe")
if ! grep -q '^Subsystem.*(Windows GUI)' <<<"$headers"; then
  echo "package-windows: varnoq.exe is not a Windows GUI program" >&2
  exit 1
fi
if ! grep -qE '^[0-9a-f]+   Entry: ID: 0x00000e,' <<<"$headers"; then
  echo "package-windows: varnoq.exe has no icon" >&2
  exit 1
fi
# The windows platform and the native (Vista) style; PNG, the only image format used, is built
# into Qt Gui.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
  mkdir -p "$stage/$(dirname "$plugin")"
  "$triplet-strip" --strip-unneeded -o "$stage/$plugin" "$VARNOQ_QT_WINDOWS/plugins/$plugin"
done
# Qt's own texts (its dialogs' buttons, the answer box's menu) in Chinese; Qt looks in
# translations beside the program.
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"

# Every DLL the program and the plugins import, and theirs in turn, from Qt and MinGW; anything
# else must be a part of Windows itself (as Wine provides it), or the package is incomplete.
dll_dirs=("$VARNOQ_QT_WINDOWS/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  dll_dirs+=("$(dirname "$(readlink -f "$("$triplet-g++-posix" -print-file-name=$dll)")")")
done
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
imports() { "$triplet-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage/varnoq.exe" "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    [ -e "$stage/$dll" ] && continue
    found=
    for dir in "${dll_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then found=$dir/$dll; break; fi
    done
    if [ -n "$found" ]; then
      "$triplet-strip" --strip-unneeded -o "$stage/$dll" "$found"
      queue+=("$stage/$dll")
    elif [[ ! $dll =~ ^(api|ext)-ms- ]] && # API sets, which Windows resolves itself
      [ -z "$(find "$system_dlls" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      echo "package-windows: $file needs $dll, which is neither built nor part of Windows" >&2
      exit 1
    fi
  done
done

# File times from the changelog and a fixed order: the archive differs only where its files do.
timestamp=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
find "$stage" -exec touch -h -d "@$timestamp" {} +
zip_file=$root/dist/$name.zip
rm -f "$zip_file"
(cd "$work" && find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$zip_file" -@)

# The uninstaller removes exactly what was installed: files first, then folders, deepest first.
files=$work/files.nsh
{
  (cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort) |
    sed 's|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  (cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort -r) |
    sed 's|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$files"
size_kb=$(du -sk "$stage" | cut -f1)
setup=$root/dist/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DSIZE_KB="$size_kb" \
  -DICON="$root/packaging/icons/varnoq.ico" -DOUTFILE="$setup" packaging/windows/varnoq.nsi

echo "package-windows: made"
ls -l "$zip_file" "$setup" | sed 's/^/  /'
