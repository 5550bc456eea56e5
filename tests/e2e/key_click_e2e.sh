#!/usr/bin/env bash
# The real piano under Xvfb with a window manager: it opens maximised on the Program page,
# a click on btnLa3 turns the key red (ARGB FFFF0000) while its note sounds, the key comes
# back when the note ends, and closing the window ends the program cleanly.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"


e2e_isolate_home
e2e_start_x 1280x800

# Maximised to the screen's full width, with btnLa3 given its size.
start_piano 1280 btnLa3
[ "$(field tiProgram 6)" = 1 ] || fail "the window did not open on the Program page"
[ "$(field mmDebug 6)" = 0 ] || fail "mmDebug is visible"
[ "$(xdotool getwindowname "$WIN")" = Piano ] || fail "the caption is not Piano"

read -r X Y KW KH < <(awk '$1 == "btnLa3" { print $2, $3, $4, $5 }' "$GEOMETRY")
# The white key's lower part, below the black keys.
PX=$((X + KW / 2))
PY=$((Y + KH * 4 / 5))
pixel() { e2e_pixel "$PX" "$PY"; }
is_colour() { [ "$(pixel)" = "$1" ]; }
not_colour() { [ "$(pixel)" != "$1" ]; }

xdotool mousemove --sync "$PX" "$PY"
until_true 5 is_colour '#A0A0A0' || fail "the hovered key shows $(pixel), not A0A0A0"
xdotool mousedown 1
until_true 2 is_colour '#FF0000' || fail "the struck key shows $(pixel), not FF0000"
START=$(date +%s%N)
xdotool mouseup 1
until_true 5 not_colour '#FF0000' || fail "the key stayed red"
RED_MS=$((($(date +%s%N) - START) / 1000000))
is_colour '#A0A0A0' || fail "after the note the hovered key shows $(pixel), not A0A0A0"
xdotool mousemove --sync $((PX + KW)) "$PY"
until_true 5 is_colour '#FFFFFF' || fail "the key the mouse left shows $(pixel), not FFFFFF"
echo "btnLa3 back from red ${RED_MS} ms after it was first seen red (screenshots included)"

# Closing through the window manager ends the program with success.
close_piano
echo "PASS"
