#!/usr/bin/env bash
# Closing the real piano in the middle of a long tone: a melody loaded through the file
# browser plays at tempo S while the device emulator's port is held; during its second tone
# (32 s long) the window is closed. The process is gone within a second and the port is
# free again for another program.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
. "$(dirname "$0")/lib/device.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"

e2e_isolate_home
e2e_private_ports
mkdir -p "$HOME/Documents"
e2e_start_x 1280x800
start_emulator 4 "$E2E_DIR/emulator.out"

# Do for 8 counts, Mi for 255 (31.9 s at S), So for 8.
printf 'MT,26:8,30:255,33:8,\r\n' >"$HOME/Documents/long.mtf"

start_piano 1280 sbConnect
click sbConnect
port_held() { ! flock -n "$PTY" true 2>/dev/null; }
until_true 10 port_held || fail "connecting did not take the port"

click tab:1
until_true 5 sh -c "awk '\$1 == \"tiProgram\" { exit \$6 != 1 }' '$GEOMETRY'" || fail "could not reach the Program page"
sleep 0.3
click sbLoadMtf
until_true 10 shows_prefix lbxFile 'long.mtf' || fail "the load browser does not list long.mtf: '$(shows lbxFile)'"
sleep 0.5
click lbxFile 50 90
xdotool key Home
until_true 5 shows_prefix lbxFile 'long.mtf @0' || fail "long.mtf is not highlighted"
click btnOk
until_true 5 shows_text lblMessage '[1] File loaded Successed (Tone:3).' || fail "no toast for the loaded file"
sleep 2.2 # the toast is gone

click rbSlow
click sbPlayMusic
read -r MX MY < <(awk '$1 == "btnMi3" { print $2 + $4 / 2, $3 + $5 * 4 / 5; exit }' "$GEOMETRY")
mi_red() { [ "$(e2e_pixel "$MX" "$MY")" = '#FF0000' ]; }
until_true 5 mi_red || fail "the long tone did not begin (btnMi3 shows $(e2e_pixel "$MX" "$MY"))"
sleep 0.5

CLOSE=$(date +%s%N)
xdotool windowactivate --sync "$WIN" key --clearmodifiers alt+F4 || true
for _ in $(seq 200); do
  kill -0 "$PIANO" 2>/dev/null || break
  sleep 0.01
done
GONE_MS=$((($(date +%s%N) - CLOSE) / 1000000))
kill -0 "$PIANO" 2>/dev/null && fail "the piano was still running ${GONE_MS} ms after the close"
set +e
wait "$PIANO"
RC=$?
set -e
[ "$RC" -eq 0 ] || fail "the piano exited with $RC when closed during a tone"
[ "$GONE_MS" -lt 1000 ] || fail "closing during a long tone took ${GONE_MS} ms"
port_held && fail "the port is still held after the piano ended"
echo "closed during a 32 s tone, gone after ${GONE_MS} ms; the port is free"
echo "PASS"
