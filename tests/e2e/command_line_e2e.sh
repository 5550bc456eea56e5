#!/usr/bin/env bash
# The program's own command line: --help and --version answer without a display, and
# anything else is refused with a message and exit code 2. Start-up faults say what is
# wrong in one line: no display (exit 1, not Qt's abort), HOME unset, and a Documents
# "folder" that is a file.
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
# No display: one line saying so and exit code 1, before any window system is touched.
# HOME unset is named too, and replaced by the user database's home (never "/").
no_display() {
  set +e
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$PIANO_BIN" 2>&1 >/dev/null)
  rc=$?
  set -e
}
no_display
[ "$rc" -eq 1 ] || fail "without a display the piano exited with $rc, not 1: $err"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "without a display more than one line: $err"
grep -q '^piano: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set' <<<"$err" ||
  fail "no clear message without a display: $err"
no_display DISPLAY=:4711
grep -q '^piano: cannot open the display ":4711"' <<<"$err" && [ "$rc" -eq 1 ] ||
  fail "an X display that does not answer gave $rc: $err"
no_display -u HOME
[ "$rc" -eq 1 ] || fail "without HOME and a display the piano exited with $rc"
home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ "$home" != / ] || home=$(dirname "$(mktemp -u)")
grep -qx "piano: HOME is not set; using $home as the home folder" <<<"$err" ||
  fail "HOME unset was not replaced by $home: $err"

# Documents is a file: the piano starts, and says which path cannot be used and why.
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$HOME_DIR"' EXIT
echo "not a folder" >"$HOME_DIR/Documents"
HOME=$HOME_DIR XDG_CONFIG_HOME=$HOME_DIR/.config PIANO_AUDIO_OUTPUT=none "$PIANO_BIN" >"$HOME_DIR/out" 2>&1 &
pid=$!
for _ in $(seq 200); do grep -q 'Documents folder' "$HOME_DIR/out" && break; sleep 0.1; done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
grep -qF "The Documents folder $HOME_DIR/Documents cannot be used (it is not a folder)" "$HOME_DIR/out" ||
  fail "no line naming the unusable Documents folder: $(cat "$HOME_DIR/out")"
echo PASS
