#!/usr/bin/env bash
# A user's whole journey with the real programs: the piano under Xvfb with a window
# manager, a private PulseAudio null sink recorded with parec, and the device emulator
# registered as COM7 in the ports folder.
#   start (opens on Connection, COM7 selected) -> connect -> a typed command and the
#   device's answer in the log -> Program page -> record a s d f g -> play it back and hear
#   the five pitches -> save through the program's own file browser under a typed name
#   with a song name -> clear it (answering the question) -> load it back -> send it and
#   the emulator decodes the same tones.
# Screenshots of both pages, landscape and portrait, go to <build>/screenshots.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
. "$(dirname "$0")/lib/device.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"
: "${PIANO_BIN_DIR:?PIANO_BIN_DIR names the build folder}"
SHOTS=$PIANO_BIN_DIR/screenshots
mkdir -p "$SHOTS"

e2e_isolate_home
e2e_private_ports
e2e_start_x 1280x800
e2e_start_pulse
export PIANO_AUDIO_BUFFER=1024         # small buffers drop out on a loaded virtual machine

start_emulator 7 "$E2E_DIR/emulator.out" 'PONG\r\n'

# An idle null sink stalls the first stream: record well before the first note.
e2e_start_capture "$E2E_DIR/capture.wav"
CAPTURE=${E2E_PIDS[-1]}
CAPTURE_START=$SECONDS

start_piano 1280 sbConnect
emulator_lines() { grep -c "^$1\$" "$E2E_DIR/emulator.out" || true; }

# --- Connection -------------------------------------------------------------------------
visible tiConnectiion || fail "with a registered port the window did not open on Connection"
until_true 10 shows_prefix lbxDevices '7 @0' || fail "COM7 is not listed and selected: '$(shows lbxDevices)'"
click ckbxReceiveLog
click sbConnect
until_true 5 shows_text lblMessage '"7" is connected.' || fail "no toast for the connection"
# Lower-case letters on purpose: typed into the command line they are text, not notes.
type_into edCommand 'ping'
click sbSendCommand
until_true 10 grep -q '^command "ping"$' "$E2E_DIR/emulator.out" || fail "the device did not get the command"
until_true 10 shows_prefix mmLog 'PONG' || fail "the answer is not in the log: '$(shows mmLog)'"
sleep 0.3
e2e_screenshot "$SHOTS/connection-landscape.png"

# --- Record a melody --------------------------------------------------------------------
click tab:1
until_true 5 visible tiProgram || fail "the Program page did not show"
while [ $((SECONDS - CAPTURE_START)) -lt 3 ]; do sleep 0.1; done
click sbRecord
for letter in a s d f g; do
  xdotool key --clearmodifiers "$letter"
  sleep 1
done
click sbRecord

# --- Play it back -----------------------------------------------------------------------
sleep 0.5
click sbPlayMusic
peak=0
for _ in $(seq 70); do
  p=$(shows prsbarPlay)
  [ "${p:-0}" -gt "$peak" ] && peak=$p
  [ "$peak" -ge 40 ] && [ ! -f "$SHOTS/program-landscape.png" ] && e2e_screenshot "$SHOTS/program-landscape.png"
  sleep 0.1
done
until_true 10 shows_prefix prsbarPlay 0 || fail "the progress bar did not return to 0"
[ "$peak" -ge 60 ] || fail "the progress bar never moved past $peak during playback"
sleep 1.5

# --- Save through the program's own file browser ----------------------------------------
click sbSaveMtf
until_true 10 visible edActFolderFile || fail "the save browser did not open"
sleep 0.5
type_into edActFolderFile 'melody'
click btnOk
until_true 10 visible edValue0 || fail "no song-name prompt"
sleep 0.5
type_into edValue0 'Evening Song'
xdotool key Return
SAVED=$HOME/Documents/melody.mtf
until_true 10 test -f "$SAVED" || fail "melody.mtf was not written"
until_true 5 shows_text lblMessage "File saved \"$SAVED\"" || fail "no toast for the saved file"
grep -q $'^// Name : Evening Song\r$' "$SAVED" || fail "the song name is not in the file"
data=$(grep '^MT,' "$SAVED" | tr -d '\r')
# Five tones, a s d f g = key ids 12 14 16 17 19 stored as 26 28 30 31 33, each about a
# second (16 counts at N; the script's own pauses wander a little); the last one keeps
# its nominal 16.
[[ "$data" =~ ^MT,26:(1[2-9]|2[0-4]),28:(1[2-9]|2[0-4]),30:(1[2-9]|2[0-4]),31:(1[2-9]|2[0-4]),33:16,$ ]] ||
  fail "unexpected data line '$data'"

# --- Clear it, answering the question ---------------------------------------------------
click sbClear
until_true 10 shows_text moMessage 'Clear Current [5] Tone Data?' || fail "no clear question"
sleep 0.5 # placed and mapped
click btnOk
sleep 0.5
# An empty list sends nothing.
click sbSend
sleep 1.5
[ "$(emulator_lines start)" = 0 ] || fail "the cleared list still went to the device"

# --- Load it back -----------------------------------------------------------------------
click sbLoadMtf
until_true 10 shows_prefix lbxFile 'melody.mtf' || fail "the load browser does not list melody.mtf: '$(shows lbxFile)'"
sleep 0.5
click lbxFile 50 90       # into the list, below its one item
xdotool key Home          # highlight the first file
until_true 5 shows_prefix lbxFile 'melody.mtf @0' || fail "melody.mtf is not highlighted: '$(shows lbxFile)'"
click btnOk
until_true 5 shows_text lblMessage '[1] File loaded Successed (Tone:5).' || fail "no toast for the loaded file"

# --- Send it to the device --------------------------------------------------------------
click sbSend
transfer_ended() { [ "$(emulator_lines end)" -ge 2 ]; }
until_true 15 transfer_ended || fail "the transfer did not end"
expected="tones 5:$(sed 's/^MT,//; s/,$//' <<<"$data" | tr ',' '\n' |
  awk -F: '{ printf " %d/%d", $1 + 12, $2 }')"
grep -qx -- "$expected" "$E2E_DIR/emulator.out" || fail "the device decoded other tones than saved: wanted '$expected'"
[ "$(emulator_lines start)" = 2 ] || fail "expected two start lines"

# --- Portrait -----------------------------------------------------------------------------
wmctrl -i -r "$WIN" -b remove,maximized_vert,maximized_horz
xdotool windowsize --sync "$WIN" 600 760 || true
until_true 10 sh -c "[ \$(awk '\$1 == \"MainForm\" { print \$4 }' '$GEOMETRY') -lt \$(awk '\$1 == \"MainForm\" { print \$5 }' '$GEOMETRY') ]" ||
  fail "the window did not turn portrait"
sleep 0.5
import -window "$WIN" "$SHOTS/program-portrait.png"
click tab:0
until_true 5 visible tiConnectiion || fail "the Connection page did not show"
sleep 0.5
import -window "$WIN" "$SHOTS/connection-portrait.png"

# --- Close, and what was heard ---------------------------------------------------------
close_piano 15
kill -INT "$CAPTURE"
wait "$CAPTURE" 2>/dev/null || true

aubiopitch -p yin -s -60 -i "$E2E_DIR/capture.wav" |
  awk -f "$(dirname "$0")/lib/note_pitches.awk" >"$E2E_DIR/notes.txt"
echo "notes heard (start s, Hz): $(tr '\n' '|' <"$E2E_DIR/notes.txt")"
# Each note heard must be a key's own pitch (within 50 cents); in order they must be the
# five struck and the five played back. A loaded virtual machine's sound server drops out
# now and then, which can swallow a whole note: one missing note is tolerated, no wrong one.
heard_keys=$(awk '{
  k = 12 * log($2 / 440) / log(2) + 69 - 48; n = int(k + 0.5)
  if (k - n > 0.5 || n - k > 0.5) n = -1
  printf "%s%d", (NR > 1 ? " " : ""), n }' "$E2E_DIR/notes.txt")
echo "keys heard: $heard_keys"
wanted=(12 14 16 17 19 12 14 16 17 19)
read -ra got <<<"$heard_keys"
i=0
for k in "${got[@]}"; do
  while [ $i -lt ${#wanted[@]} ] && [ "${wanted[$i]}" != "$k" ]; do i=$((i + 1)); done
  [ $i -lt ${#wanted[@]} ] || fail "heard key $k out of order or off pitch: $heard_keys"
  i=$((i + 1))
done
[ "${#got[@]}" -ge 9 ] || fail "heard ${#got[@]} notes of the ten struck and played back: $heard_keys"
echo "screenshots in $SHOTS"
echo PASS
