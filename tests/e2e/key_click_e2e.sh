#!/usr/bin/env bash
# The real piano under Xvfb with a window manager: it opens maximised on the Program page,
# a click on btnLa3 turns the key red (ARGB FFFF0000) while its note sounds, the key comes
# back when the note ends, and closing the window ends the program cleanly.
set -euo pipefail
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"

W=$(mktemp -d)
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$W"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$W/piano.log" ] && sed 's/^/piano: /' "$W/piano.log" >&2; exit 1; }
# Polls a command for up to $1 seconds.
until_true() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do [ $SECONDS -lt $end ] || return 1; sleep 0.05; done
}

export HOME=$W/home XDG_CONFIG_HOME=$W/config XDG_RUNTIME_DIR=$W/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A display of our own.
D=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then D=$n; break; fi
done
[ -n "$D" ] || fail "no free display number"
Xvfb ":$D" -screen 0 1280x800x24 -nolisten tcp >"$W/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$D"
until_true 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
openbox >"$W/openbox.log" 2>&1 &
PIDS+=($!)
until_true 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start"

GEOMETRY=$W/geometry
PIANO_GEOMETRY_FILE=$GEOMETRY "$PIANO_BIN" >"$W/piano.log" 2>&1 &
PIANO=$!
PIDS+=($PIANO)

# Wait until the window is maximised and laid out: the dump names the window at the
# screen's full width and the key btnLa3 with a size.
field() { awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$GEOMETRY" 2>/dev/null; }
laid_out() {
  [ -s "$GEOMETRY" ] && [ "$(field MainForm 4)" = 1280 ] && [ "$(field btnLa3 4)" -gt 10 ] 2>/dev/null
}
until_true 30 laid_out || fail "the window was not maximised and arranged"
sleep 0.3  # let the last arrangement settle
[ "$(field tiProgram 6)" = 1 ] || fail "the window did not open on the Program page"
[ "$(field mmDebug 6)" = 0 ] || fail "mmDebug is visible"
WIN=$(xdotool search --onlyvisible --pid "$PIANO" | head -1)
[ -n "$WIN" ] || fail "no visible window of the piano"
[ "$(xdotool getwindowname "$WIN")" = Piano ] || fail "caption is not Piano"

read -r X Y KW KH < <(awk '$1 == "btnLa3" { print $2, $3, $4, $5 }' "$GEOMETRY")
# The white key's lower part, below the black keys.
PX=$((X + KW / 2))
PY=$((Y + KH * 4 / 5))
pixel() { /usr/bin/import -window root -crop "1x1+$PX+$PY" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
is_colour() { [ "$(pixel)" = "$1" ]; }
not_colour() { [ "$(pixel)" != "$1" ]; }

xdotool mousemove --sync "$PX" "$PY"
until_true 5 is_colour '#A0A0A0' || fail "hovered key shows $(pixel), not A0A0A0"
xdotool mousedown 1
until_true 2 is_colour '#FF0000' || fail "struck key shows $(pixel), not FF0000"
START=$(date +%s%N)
xdotool mouseup 1
until_true 5 not_colour '#FF0000' || fail "the key stayed red"
RED_MS=$((($(date +%s%N) - START) / 1000000))
is_colour '#A0A0A0' || fail "after the note the hovered key shows $(pixel), not A0A0A0"
xdotool mousemove --sync $((PX + KW)) "$PY"
until_true 5 is_colour '#FFFFFF' || fail "the left key shows $(pixel), not FFFFFF"
echo "btnLa3 back from red ${RED_MS} ms after it was first seen red (screenshots included)"

# Closing through the window manager ends the program with success.
xdotool windowactivate --sync "$WIN" key --clearmodifiers alt+F4 || true
for _ in $(seq 200); do kill -0 "$PIANO" 2>/dev/null || break; sleep 0.05; done
kill -0 "$PIANO" 2>/dev/null && fail "the piano did not close"
set +e
wait "$PIANO"
RC=$?
set -e
[ "$RC" -eq 0 ] || fail "the piano exited with $RC"
echo "PASS"
