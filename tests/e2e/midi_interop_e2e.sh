#!/usr/bin/env bash
# MIDI files against an independent reader and writer (python3-mido): what piano-tones
# writes reads back in mido as the same notes and times, and files that mido makes (a
# chord, a note out of range, running status, format 1 with two tracks) load as described.
set -euo pipefail
TOOL="${PIANO_BIN_DIR:?}/tools/piano-tones/piano-tones"
PY=/usr/bin/python3
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
"$PY" -c 'import mido' 2>/dev/null || fail "python3-mido is missing (scripts/bootstrap test installs it)"

# Written by the piano: two keys, a rest (KeyId 0), the highest key, at tempo F.
printf 'MT,14:8,0:4,61:3,40:255,\r\n' >"$W/a.mtf"
"$TOOL" convert "$W/a.mtf" "$W/a.mid" --tempo F >"$W/out" || fail "convert to .mid failed"
grep -q '^4 tones written to ' "$W/out" || fail "convert did not say what it wrote"
"$PY" - "$W/a.mid" <<'PY' || fail "mido reads other notes than written"
import sys, mido
f = mido.MidiFile(sys.argv[1])
assert f.type == 0 and len(f.tracks) == 1, (f.type, len(f.tracks))
now, on, notes = 0.0, {}, []
for m in f:  # times in seconds, tempo applied
    now += m.time
    if m.type == 'note_on' and m.velocity > 0:
        on[m.note] = now
    elif m.type in ('note_off', 'note_on'):
        notes.append((m.note, round(on.pop(m.note) * 1000), round(now * 1000)))
# One count is 25 ms at F: Do2 0..200 ms, the rest 200..300, Si5 300..375, key 26 375..1175
# (a tone file holds durations up to 32).
assert notes == [(48, 0, 200), (95, 300, 375), (74, 375, 1175)], notes
PY

# Made by mido: a chord of three, a note below the keys alone, then one above the keys
# beside a key's note; written with running status by hand at the end.
"$PY" - "$W" <<'PY'
import sys, mido
w = sys.argv[1]
f = mido.MidiFile(type=0, ticks_per_beat=96)
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=500000))
for n in (60, 64, 67): t.append(mido.Message('note_on', note=n, velocity=90, time=0))
t.append(mido.Message('note_off', note=60, time=96))
t.append(mido.Message('note_off', note=64, time=0))
t.append(mido.Message('note_off', note=67, time=0))
t.append(mido.Message('note_on', note=30, velocity=90, time=0))
t.append(mido.Message('note_off', note=30, time=24))
t.append(mido.Message('note_on', note=100, velocity=90, time=0))
t.append(mido.Message('note_on', note=72, velocity=90, time=0))
t.append(mido.Message('note_off', note=100, time=48))
t.append(mido.Message('note_off', note=72, time=0))
f.save(w + '/chord.mid')

# Format 1: the tempo in the first track, the melody spread over two more.
f = mido.MidiFile(type=1, ticks_per_beat=480)
meta = mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=1000000)])
a = mido.MidiTrack([mido.Message('note_on', note=60, velocity=80, time=0),
                    mido.Message('note_off', note=60, time=480)])
b = mido.MidiTrack([mido.Message('note_on', note=62, velocity=80, time=480),
                    mido.Message('note_off', note=62, time=960)])
f.tracks += [meta, a, b]
f.save(w + '/two.mid')

# Running status: note-ons without their status byte, note-offs as velocity 0.
body = bytes([0, 0x90, 60, 100, 48, 60, 0, 0, 62, 100, 24, 62, 0, 0, 0xFF, 0x2F, 0])
head = b'MThd' + (6).to_bytes(4, 'big') + (0).to_bytes(2, 'big') + (1).to_bytes(2, 'big') + (96).to_bytes(2, 'big')
open(w + '/running.mid', 'wb').write(head + b'MTrk' + len(body).to_bytes(4, 'big') + body)
assert [m.note for m in mido.MidiFile(w + '/running.mid') if m.type == 'note_on' and m.velocity] == [60, 62]
PY

# At N a count is 62.5 ms: the chord's highest note for 8 counts, the low note as a rest of
# 2, then the key's note beside the one above the keys for 4.
"$TOOL" dump "$W/chord.mid" >"$W/out" 2>"$W/err" || fail "dump of the chord file failed"
printf '33:8\n0:2\n38:4\n' | cmp -s - "$W/out" || { cat "$W/out"; fail "chord file loaded other tones"; }
grep -q '2 notes that started together with a higher one were left out' "$W/err" || { cat "$W/err"; fail "chord not reported"; }
grep -q '2 notes outside the keys' "$W/err" || fail "notes out of range not reported"

"$TOOL" dump "$W/two.mid" >"$W/out" 2>"$W/err" || fail "dump of the format 1 file failed"
printf '26:16\n28:32\n' | cmp -s - "$W/out" || { cat "$W/out"; fail "format 1 file loaded other tones"; }
[ ! -s "$W/err" ] || { cat "$W/err"; fail "changes reported for a plain melody"; }

"$TOOL" dump "$W/running.mid" >"$W/out" 2>"$W/err" || fail "dump of the running-status file failed"
printf '26:4\n28:2\n' | cmp -s - "$W/out" || { cat "$W/out"; fail "running status read wrongly"; }

# And back: .mid to .mtf through the same save path, the tones unchanged.
"$TOOL" convert "$W/two.mid" "$W/two.mtf" >/dev/null
"$TOOL" dump "$W/two.mtf" >"$W/out"
printf '26:16\n28:32\n' | cmp -s - "$W/out" || fail "convert to .mtf changed the tones"
echo "midi interop: all checks passed"
