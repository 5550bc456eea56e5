#!/usr/bin/env bash
# Regenerates resources/48_Notes.mp3: installs the renderer's packages, builds
# render-notes, renders the 48 notes from the General MIDI soundfont's acoustic grand
# piano and encodes them with lame (constant bit rate, with the LAME tag that lets the
# decoder drop the encoder delay, so note k starts exactly at frame k x 44,100).
#   tools/render-notes/render.sh [SOUNDFONT.sf2]
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/bootstrap render
soundfont=${1:-/usr/share/sounds/sf2/FluidR3_GM.sf2}

cmake --preset release >/dev/null
cmake --build --preset release --target render-notes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/release/tools/render-notes/render-notes "$soundfont" "$work/notes.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s \
     --cbr -b 192 -q 0 --noreplaygain "$work/notes.raw" "$work/48_Notes.mp3"
mv "$work/48_Notes.mp3" resources/48_Notes.mp3
echo "render.sh: wrote resources/48_Notes.mp3 ($(stat -c %s resources/48_Notes.mp3) bytes)"
