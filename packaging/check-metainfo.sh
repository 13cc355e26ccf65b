#!/bin/sh
# Validates the metainfo as strictly as AppStream allows for one file that both AppStream 0.16
# (Debian 12) and 1.0 (Debian 13) read: every issue above the pedantic hints fails, but for three
# that no one file can avoid, each allowed by name:
#   unknown-tag developer          0.16 does not know 1.0's developer block
#   developer-name-tag-deprecated  1.0 deprecates the developer_name that 0.16 reads
#   url-homepage-missing           1.0 wants a home page; the project has no public address
# Usage: check-metainfo.sh FILE
set -u
output="$(appstreamcli validate --no-net --strict "$1" 2>&1)"
status=$?
printf '%s\n' "$output"
issues="$(printf '%s\n' "$output" | grep -E '^[EWI]: ' \
  | grep -vE '^I: [^ ]+: unknown-tag developer$' \
  | grep -vE '^I: [^ ]+: developer-name-tag-deprecated$' \
  | grep -vE '^W: [^ ]+: url-homepage-missing$')"
if [ -n "$issues" ]; then
  echo "check-metainfo: FAIL" >&2
  printf '%s\n' "$issues" >&2
  exit 1
fi
# Without an issue line, a failed run is a failure of its own (an unreadable file, say).
if [ "$status" -ne 0 ] && ! printf '%s\n' "$output" | grep -qE '^[EWI]: '; then
  echo "check-metainfo: FAIL appstreamcli ended with status $status" >&2
  exit 1
fi
echo "check-metainfo: valid"
