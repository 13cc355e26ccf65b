#!/usr/bin/env bash
# Runs a Windows test program under Wine, as CTest's emulator for the windows preset.
# Usage: wine-test.sh --prefix WINEPREFIX --dlls DIR[:DIR...] -- PROGRAM.exe [ARGUMENTS...]
# Wine passes no QT_* variable on, so the platform (offscreen) is given on the command line. What QtTest
# writes to the console does not reach us under Wine, so a test writes its log to a file
# (-o FILE,txt among its arguments) and it is printed here. A test fails when the program does, or
# when it stops before QtTest's totals (a crash inside Wine's exception handling can still exit 0).
set -euo pipefail

prefix=
dlls=
while (($#)); do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --dlls) dlls=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "wine-test: unknown option $1" >&2; exit 2 ;;
  esac
done
if (($# < 1)) || [ -z "$prefix" ]; then
  echo "usage: wine-test.sh --prefix WINEPREFIX --dlls DIRS -- PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

wine=/usr/lib/wine/wine64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialog when the prefix is made: nothing here uses them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine sees the Linux root as drive Z:; WINEPATH is prepended to the programs' PATH.
winepath=
IFS=: read -r -a dirs <<<"$dlls"
for d in "${dirs[@]}"; do
  winepath+="${winepath:+;}Z:${d//\//\\}"
done
export WINEPATH=$winepath

# Tests run in parallel; the first one makes the prefix, the others wait for it.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
) 9>"$prefix.lock"

logs=()
args=("$@")
for ((i = 1; i < ${#args[@]}; i++)); do
  if [ "${args[i]}" = -o ] && [[ ${args[i + 1]:-} == *,txt ]]; then
    logs+=("${args[i + 1]%,txt}")
    rm -f "${logs[-1]}"
  fi
done

# Only a program on Qt Gui takes a platform; QtTest refuses options it does not know.
if x86_64-w64-mingw32-objdump -p "${args[0]}" | grep "DLL Name: Qt6Gui.dll" >/dev/null; then
  args+=(-platform offscreen)
fi
status=0
"$wine" "${args[@]}" || status=$?
for log in "${logs[@]}"; do
  if [ ! -s "$log" ]; then
    echo "wine-test: $log: no test log: the program did not get to its tests" >&2
    ((status)) || status=1
    continue
  fi
  cat "$log"
  if ! grep -q '^Totals: ' "$log"; then
    echo "wine-test: the test stopped before its end" >&2
    ((status)) || status=1
  fi
done
exit "$status"
