#!/usr/bin/env bash
# Prints the version of clang that the fuzzing uses: the release's own default (the one its
# "clang" package depends on: 14 on Debian 12, 19 on Debian 13), or else the newest version it
# offers together with its run-time libraries (libclang-rt-N-dev, which holds libFuzzer).
set -euo pipefail
offered() { [ -n "$(apt-cache show --no-all-versions "$1" 2>/dev/null)" ]; }
default="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)"
if [ -n "$default" ] && offered "libclang-rt-$default-dev"; then
  echo "$default"
  exit 0
fi
for version in $(apt-cache pkgnames clang- | sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -rn); do
  if offered "libclang-rt-$version-dev"; then
    echo "$version"
    exit 0
  fi
done
# Without package lists, what is installed already.
installed="$(dpkg-query -W -f='${Package}\n' 'libclang-rt-*-dev' 2>/dev/null \
  | sed -n 's/^libclang-rt-\([0-9][0-9]*\)-dev$/\1/p' | sort -rn | head -n 1)"
if [ -n "$installed" ]; then
  echo "$installed"
  exit 0
fi
echo "clang-version: no clang with libclang-rt-N-dev among the release's packages" >&2
exit 1
