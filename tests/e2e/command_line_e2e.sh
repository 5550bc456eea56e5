#!/usr/bin/env bash
# The program's own command line: --help and --version answer without a display, and
# anything else is refused with a message and exit code 2.
set -euo pipefail
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(grep -oP 'project\(piano VERSION \K[0-9.]+' "$PIANO_SOURCE_DIR/CMakeLists.txt")
[ "$(env -u DISPLAY "$PIANO_BIN" --version)" = "piano $version" ] || fail "--version does not print 'piano $version'"
env -u DISPLAY "$PIANO_BIN" --help | grep -q -- '--version' || fail "--help does not list --version"

for args in "--bogus" "song.mtf" "-x"; do
  set +e
  err=$("$PIANO_BIN" $args 2>&1 >/dev/null)
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "'piano $args' exited with $rc, not 2"
  grep -q "^piano: " <<<"$err" || fail "'piano $args' gave no message: $err"
done
echo PASS
