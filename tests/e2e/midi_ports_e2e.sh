#!/usr/bin/env bash
# The piano's MIDI ports on a real JACK server (dummy driver: no sound card needed):
# - a melody played into the input port "Piano" lights each key red and sounds its note
#   (PulseAudio null sink, pitch by aubio); each note-off ends its note before the key's
#   own timer would; a controller and a note outside the keys make no sound;
# - keys struck with the mouse go out of the output port as note-on/note-off on channel 1
#   at velocity 100 (read by jack_midi_dump), and the melody that came in is not echoed;
# - without any MIDI system the piano starts as before with one line in its log.
# The ALSA sequencer is tried too when the kernel offers /dev/snd/seq.
. "$(dirname "$0")/lib/session.sh"
. "$(dirname "$0")/lib/ui.sh"
: "${PIANO_BIN:?PIANO_BIN names the piano executable}"
PY=/usr/bin/python3  # Debian's python3-rtmidi is there, whatever python3 is first on PATH

e2e_isolate_home
e2e_start_x 1280x800
e2e_start_pulse
unset PIANO_AUDIO_BUFFER

export JACK_DEFAULT_SERVER="piano-e2e-$$"
jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 44100 -p 256 >"$E2E_DIR/jackd.log" 2>&1 &
JACKD=$!
e2e_track $JACKD
until_true 20 jack_lsp >/dev/null 2>&1 || fail "jackd did not start"

e2e_start_capture "$E2E_DIR/capture.wav"
CAPTURE=${E2E_PIDS[-1]}
CAPTURE_STARTED=$(date +%s%N)

PIANO_MIDI_API=jack start_piano 1280 btnDo3

# The piano's two ports, told apart by direction: it connects them nowhere itself.
port_with() { jack_lsp -p | awk -v want="$1" '/^[^\t]/ { name = $0 } /properties:/ && $0 ~ want && name ~ /:Piano$/ { print name }'; }
until_true 10 sh -c '[ -n "$(jack_lsp | grep ":Piano$")" ]' || fail "no JACK port named Piano"
IN_PORT=$(port_with "input")
OUT_PORT=$(port_with "output")
[ -n "$IN_PORT" ] && [ -n "$OUT_PORT" ] || fail "ports: in '$IN_PORT', out '$OUT_PORT'"
[ -z "$(jack_lsp -c "$IN_PORT" | sed 1d)$(jack_lsp -c "$OUT_PORT" | sed 1d)" ] ||
  fail "the piano connected its ports: $(jack_lsp -c)"
echo "ports: in $IN_PORT, out $OUT_PORT"

jack_midi_dump >"$E2E_DIR/dump.out" 2>&1 &
DUMP=$!
e2e_track $DUMP
until_true 10 sh -c 'jack_lsp | grep -q "^midi-monitor:input$"' || fail "jack_midi_dump has no port"
jack_connect "$OUT_PORT" midi-monitor:input

coproc SENDER { "$PY" "$(dirname "$0")/lib/midi_send.py" "$IN_PORT" 2>"$E2E_DIR/sender.log"; }
e2e_track "$SENDER_PID"
send() {
  local ack=""
  [ $# -eq 0 ] || echo "$*" >&"${SENDER[1]}"
  read -r -t 10 ack <&"${SENDER[0]}" || true
  [ "$ack" = ok ] || fail "the MIDI sender did not take '$*'"
}
send  # connected

key_pixel() {
  local x y w h
  read -r x y w h < <(awk -v n="$1" '$1 == n { print $2, $3, $4, $5; exit }' "$GEOMETRY")
  e2e_pixel $((x + w / 2)) $((y + h * 85 / 100))
}
is_red() { [ "$(key_pixel "$1")" = '#FF0000' ]; }
not_red() { ! is_red "$1"; }

while [ $(( ($(date +%s%N) - CAPTURE_STARTED) / 1000000 )) -lt 2500 ]; do sleep 0.1; done

# Do, Mi, So at falling velocities, each held about 0.3 s; the key's timer would end a
# note after 880 ms, so a key back from red well before that was ended by its note-off.
MELODY=("btnDo3 60 127" "btnMi3 64 100" "btnSo3 67 80")
for entry in "${MELODY[@]}"; do
  read -r name note velocity <<<"$entry"
  send on "$note" "$velocity"
  until_true 2 is_red "$name" || fail "$name did not light red for note $note"
  red_at=$(date +%s%N)
  sleep 0.3
  send off "$note"
  until_true 2 not_red "$name" || fail "$name stayed red after its note-off"
  held=$((($(date +%s%N) - red_at) / 1000000))
  echo "$name: red for ${held} ms (note-off after 300 ms)"
  [ "$held" -lt 800 ] || fail "note $note was not ended by its note-off (red ${held} ms)"
  sleep 1.2
done
# Neither of these is a key's note: nothing may sound.
send cc 64 127
send on 30 100
send off 30
send on 100 100
send off 100
sleep 1.5
exec {SENDER[1]}>&-  # the sender ends with its input

kill -INT "$CAPTURE"
wait "$CAPTURE" 2>/dev/null || true

# The piano's own notes go out; the melody above did not.
strike btnLa3
sleep 1.2
strike btnDo4
sleep 1.2
kill "$DUMP"
wait "$DUMP" 2>/dev/null || true
sent=$(awk '$2 ~ /^[89]0$/ { print $2, $3, $4 }' "$E2E_DIR/dump.out" | paste -sd, -)
echo "output port sent: $sent"
[ "$sent" = "90 45 64,80 45 00,90 48 64,80 48 00" ] ||
  fail "the output port sent '$sent', not the note-on/off of A4 then C5"

close_piano
midi_lines=$(grep -ciE 'midi|jack|alsa' "$E2E_DIR/piano.log" || true)
grep -qx 'midi: ports "Piano" open on JACK' "$E2E_DIR/piano.log" && [ "$midi_lines" -eq 1 ] ||
  fail "the log should say once that the ports are open on JACK"

aubiopitch -p yin -s -60 -i "$E2E_DIR/capture.wav" |
  awk -f "$(dirname "$0")/lib/note_pitches.awk" >"$E2E_DIR/notes.txt"
echo "notes heard (start in the capture, pitch in Hz):"
cat "$E2E_DIR/notes.txt"
mapfile -t heard <"$E2E_DIR/notes.txt"
[ "${#heard[@]}" -eq 3 ] || fail "heard ${#heard[@]} notes, the melody has 3"
keys=(12 16 19)
for i in 0 1 2; do
  verdict=$(awk -v k="${keys[$i]}" -v f="${heard[$i]#* }" 'BEGIN {
    e = 440 * 2 ^ ((48 + k - 69) / 12); c = 1200 * log(f / e) / log(2)
    printf "%s key %d: %.1f Hz, expected %.1f Hz, %+.0f cents\n", (c < -50 || c > 50) ? "FAIL" : "ok", k, f, e, c }')
  echo "$verdict"
  case "$verdict" in FAIL*) fail "$verdict" ;; esac
done

# Without a MIDI system (no JACK server; no ALSA sequencer unless the kernel has one) the
# piano starts and ends as before, with one line in the log.
kill "$JACKD"
wait "$JACKD" 2>/dev/null || true
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 || break; sleep 0.1; done
set +e
PIANO_QUIT_WHEN_SHOWN=1 "$PIANO_BIN" >"$E2E_DIR/alone.out" 2>"$E2E_DIR/alone.log"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "without a MIDI system the piano exited with $rc"
if [ -e /dev/snd/seq ]; then
  grep -qx 'midi: ports "Piano" open on the ALSA sequencer' "$E2E_DIR/alone.log" ||
    fail "the kernel has an ALSA sequencer, but the piano did not open its ports there"
  echo "ALSA sequencer: ports opened there"
else
  echo "ALSA sequencer: skipped, this kernel has no /dev/snd/seq"
  [ "$(grep -ciE 'midi|jack|alsa|seq' "$E2E_DIR/alone.log")" -eq 1 ] &&
    grep -q '^midi: .*; no MIDI ports$' "$E2E_DIR/alone.log" ||
    fail "without a MIDI system the log should hold one line about it: $(cat "$E2E_DIR/alone.log")"
  echo "no MIDI system: $(grep '^midi:' "$E2E_DIR/alone.log")"
fi
echo "PASS"
