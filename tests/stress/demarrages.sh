#!/usr/bin/env bash
# Starts the built program many times in a row, each ending right after its start-up, in several
# streams at once so that the machine is loaded as a busy classroom computer would be: a start-up
# helper that outlives the application, or any other race at exit, shows as a non-zero status.
# Usage: demarrages.sh <program> [starts, default 1000] [streams, default 8]
set -uo pipefail
programme=$1
total=${2:-1000}
flux=${3:-8}
journal=$(mktemp -d)
trap 'rm -rf "$journal"' EXIT

serie() {
  local n=$1 i rc
  for ((i = 0; i < n; i++)); do
    rc=0
    env -u DISPLAY QT_QPA_PLATFORM=offscreen ZEL_TEST_DEMARRAGE=1 HOME="$journal" \
      timeout 60 "$programme" >/dev/null 2>"$journal/erreurs.$2" || rc=$?
    if [ "$rc" -ne 0 ]; then
      { echo "start ended with status $rc:"; cat "$journal/erreurs.$2"; } >>"$journal/echecs.$2"
    fi
  done
}

for ((f = 0; f < flux; f++)); do
  serie $(((total + flux - 1 - f) / flux)) "$f" &
done
wait
if compgen -G "$journal/echecs.*" >/dev/null; then
  echecs=$(cat "$journal"/echecs.* | grep -c "^start ended")
  echo "FAILED: $echecs of $total starts did not end normally; the first ones:" >&2
  cat "$journal"/echecs.* | head -20 >&2
  exit 1
fi
echo "$total starts in $flux streams, every one ended normally"
