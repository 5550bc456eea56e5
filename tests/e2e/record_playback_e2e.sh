#!/usr/bin/env bash
# The real piano under Xvfb: record three notes with the record button, play them back
# (the first key lights while its tone plays), and close the window (discarding the unsaved
# tones when asked) in the middle of the first tone: the run ends at once, and the program
# exits with success.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"


e2e_isolate_home
e2e_start_x 1280x800

start_piano 1280 btnDo3

centre() { echo $(($(field "$1" 2) + $(field "$1" 4) / 2)) $(($(field "$1" 3) + $(field "$1" 5) / 2)); }
# A white key's lower part, below the black keys.
key_point() { echo $(($(field "$1" 2) + $(field "$1" 4) / 2)) $(($(field "$1" 3) + $(field "$1" 5) * 4 / 5)); }
click() { xdotool mousemove --sync $1 $2 click 1; }

read -r DX DY < <(key_point btnDo3)
read -r MX MY < <(key_point btnMi3)
read -r SX SY < <(key_point btnSo3)
click $(centre sbRecord)
click "$DX" "$DY"
sleep 1.6 # each tone lasts until the next strike: about 26 counts at N
click "$MX" "$MY"
sleep 3.5 # about 56 counts
click "$SX" "$SY"
click $(centre sbRecord)
sleep 1 # the second note has ended

click $(centre sbPlayMusic)
do_red() { [ "$(e2e_pixel "$DX" "$DY")" = '#FF0000' ]; }
until_true 3 do_red || fail "btnDo3 did not light during playback (shows $(e2e_pixel "$DX" "$DY"))"
# The recorded tones were never saved: the close asks first, and Discard lets it go on.
xdotool windowactivate --sync "$WIN" key --clearmodifiers alt+F4 || true
until_true 5 visible saveQuestion || fail "closing with unsaved tones did not ask"
read -r QX QY < <(centre btnDiscardTones)
CLOSE=$(date +%s%N)
click "$QX" "$QY"
for _ in $(seq 200); do
  kill -0 "$PIANO" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$PIANO" 2>/dev/null && fail "the piano did not close during playback"
GONE_MS=$((($(date +%s%N) - CLOSE) / 1000000))
set +e
wait "$PIANO"
RC=$?
set -e
[ "$RC" -eq 0 ] || fail "the piano exited with $RC when closed during playback"
# Neither the first tone (about 1.6 s) nor the second (3.5 s) is waited out.
[ "$GONE_MS" -lt 1000 ] || fail "closing took ${GONE_MS} ms: the run went on"
echo "closed during playback, gone after ${GONE_MS} ms"
echo "PASS"
