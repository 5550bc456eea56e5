#!/usr/bin/env bash
# Every key sounds its own note through a real sound server: the real piano under Xvfb
# plays into a private PulseAudio null sink, parec records the sink's monitor, xdotool
# clicks five keys across all four rows, and aubio's yin pitch of each recorded note must
# be the key's own semitone (within +-50 cents of 440 x 2^((48 + k - 69) / 12) Hz).
. "$(dirname "$0")/lib/session.sh"

KEYS=(0 11 21 33 47)
NAMES=(btnDo2 btnSi2 btnLa3 btnLa4 btnSi5)

e2e_isolate_home
e2e_start_x
e2e_start_pulse
# The default setting: the output keeps a long queue, so even a loaded virtual machine
# keeps it fed.
unset PIANO_AUDIO_BUFFER
export PIANO_GEOMETRY_FILE="$E2E_DIR/geometry.txt"

# An idle null sink stalls the first stream for a while: record well before the first key.
e2e_start_capture "$E2E_DIR/capture.wav"
capture_pid=${E2E_PIDS[-1]}
capture_started=$(date +%s%N)

"$PIANO_BIN" >"$E2E_DIR/piano.log" 2>&1 &
piano_pid=$!
e2e_track "$piano_pid"
window=$(e2e_window_of "$piano_pid")
[ -n "$window" ] || { echo "FAIL: the piano window did not appear" >&2; cat "$E2E_DIR/piano.log" >&2; exit 1; }

# The screen rectangle of a control, from the window's geometry file: "x y width height".
place_of() {
  local i line
  for i in $(seq 100); do
    line=$(awk -v n="$1" '$1 == n && $6 == 1 { print $2, $3, $4, $5 }' "$PIANO_GEOMETRY_FILE" 2>/dev/null || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  echo "FAIL: no visible control $1 in the geometry file" >&2
  exit 1
}

# Wait until the capture has run 2.5 s.
while [ $(( ($(date +%s%N) - capture_started) / 1000000 )) -lt 2500 ]; do sleep 0.1; done
sleep 0.5  # the window settles after being maximised

for name in "${NAMES[@]}"; do
  read -r x y w h < <(place_of "$name")
  # Low on the white key, below the black keys that overlap its upper half.
  xdotool mousemove "$((x + w / 2))" "$((y + h * 17 / 20))" click 1
  sleep 1.5
done
sleep 0.5

# Silence costs nothing: once the last note has died away, the thread that feeds the sound
# server sleeps until the next note.
audio_switches() {
  local t
  for t in /proc/"$piano_pid"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = piano-audio ] || continue
    awk '/ctxt_switches/ { n += $2 } END { print n }' "$t/status"
    return 0
  done
  echo "FAIL: the piano has no audio thread" >&2
  exit 1
}
sleep 2
before=$(audio_switches)
sleep 2
after=$(audio_switches)
if [ $((after - before)) -gt 2 ]; then
  echo "FAIL: the audio thread woke $((after - before)) times in 2 s of silence" >&2
  exit 1
fi

kill -INT "$capture_pid"
wait "$capture_pid" 2>/dev/null || true
kill "$piano_pid"
wait "$piano_pid" 2>/dev/null || true
# The sound server is no child of this shell, so nothing would wait for it: stop it here
# and let it finish before its folder is removed.
pulse_pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
kill "$pulse_pid"
for _ in $(seq 100); do kill -0 "$pulse_pid" 2>/dev/null || break; sleep 0.05; done

# What the piano played is the recording it carries, written out at start-up.
if ! cmp -s "$XDG_DOCUMENTS_DIR/48_Notes.mp3" "$PIANO_SOURCE_DIR/resources/48_Notes.mp3"; then
  echo "FAIL: Documents/48_Notes.mp3 is not the embedded recording" >&2
  exit 1
fi

if grep -q "^audio:" "$E2E_DIR/piano.log"; then
  echo "FAIL: the piano reported an audio problem:" >&2
  grep "^audio:" "$E2E_DIR/piano.log" >&2
  exit 1
fi

aubiopitch -p yin -s -60 -i "$E2E_DIR/capture.wav" \
  | awk -f "$(dirname "$0")/lib/note_pitches.awk" >"$E2E_DIR/notes.txt"
echo "notes heard (start in the capture, pitch in Hz):" >&2
cat "$E2E_DIR/notes.txt" >&2

mapfile -t heard <"$E2E_DIR/notes.txt"
if [ "${#heard[@]}" -ne "${#KEYS[@]}" ]; then
  echo "FAIL: heard ${#heard[@]} notes, struck ${#KEYS[@]}" >&2
  exit 1
fi
failed=0
for i in "${!KEYS[@]}"; do
  k=${KEYS[$i]}
  pitch=${heard[$i]#* }
  verdict=$(awk -v k="$k" -v f="$pitch" 'BEGIN {
    e = 440 * 2 ^ ((48 + k - 69) / 12); c = 1200 * log(f / e) / log(2)
    printf "%s key %d: %.1f Hz, expected %.1f Hz, %+.0f cents\n", (c < -50 || c > 50) ? "FAIL" : "ok", k, f, e, c }')
  echo "$verdict" >&2
  case "$verdict" in FAIL*) failed=1 ;; esac
done
exit "$failed"
