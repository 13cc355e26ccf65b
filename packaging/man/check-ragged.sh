#!/bin/sh
# Fails when man, as it renders PAGE for a terminal, stretches a line with a gap of several
# spaces: Chinese runs have almost no spaces, so a justified line gets a few wide holes. The
# header and footer lines, and the gap after a .TP tag short enough to share its line (the text
# then starts at the tag's indent beyond the tag's own), are laid out that way on purpose.
# Usage: check-ragged.sh PAGE
set -e
# Bold and underline come as escape sequences (groff 1.23) or overstrikes (groff 1.22).
page="$(man -E UTF-8 -l -Tutf8 "$1" | sed 's/\x1b\[[0-9;]*m//g' | col -b -x)"
printf '%s\n' "$page" | awk '
  function check(line, number) {
    if (match(line, /^       [!-~]+ +/) && RLENGTH == 14)
      line = substr(line, RLENGTH + 1)
    sub(/^ +/, "", line)
    sub(/ +$/, "", line)
    if (index(line, "  ")) {
      print "check-ragged: line " number " stretched: " line
      stretched++
    }
  }
  NR > 2 { check(previous, NR - 1) }
  { previous = $0 }
  END {
    if (NR < 3) { print "check-ragged: no page"; exit 1 }
    if (stretched) exit 1
    print "check-ragged: " NR " lines, none stretched"
  }'
