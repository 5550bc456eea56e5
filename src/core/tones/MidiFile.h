#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/tones/LoadResult.h"
#include "core/tones/MidiMelody.h"
#include "core/tones/SaveResult.h"
#include "core/tones/Tone.h"

// Standard MIDI Files (".mid", ".midi") as tone lists. Key id k of the 48 keys (tone KeyId
// k + 14) is MIDI note 48 + k. Durations are counts at a tempo: one count lasts
// 2.5 x tempoFactor ms (factors 50, 25 and 10 for S, N and F).
namespace MidiFile {

// Writing: format 0, one track, 96 ticks to the quarter note, a count is 12 ticks (a 32nd
// note) and the tempo makes a count last exactly its time. Each tone is a note-on
// (velocity 100, channel 1) and a note-off after its duration; a KeyId outside the 48 keys
// is a rest. The song name is the track name (Latin-1).
QByteArray write(const ToneList& tones, const QString& songName, int tempoFactor);

// Reading: formats 0 and 1, all tracks merged in time order, tempo changes honoured, SMPTE
// time too. The notes' onsets are put on the grid of counts (rounded to the nearest);
// where several notes start on one count the highest is the melody. Each tone lasts until
// the next onset, the last one as long as its note; lengths are clamped to 1..255 counts,
// a longer gap becomes rests of 255 counts or less (KeyId 0); time before the first note
// is rests too. Notes outside MIDI 48..95 count only where no note of the keys starts
// with them, as rests; percussion (channel 10) is left out. A file that breaks the
// format gives an error and no tones.
MidiMelody read(QByteArrayView bytes, int tempoFactor);

// The file on disk: load appends the melody to tones (nothing on an error); save writes
// the file at path as it is named, replacing it whole or not at all.
LoadResult load(const QString& path, ToneList& tones, int tempoFactor);
SaveResult save(const QString& path, const ToneList& tones, const QString& songName, int tempoFactor);

}  // namespace MidiFile
