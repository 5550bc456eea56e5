#pragma once

#include <QString>

#include "core/tones/LoadResult.h"
#include "core/tones/SaveResult.h"
#include "core/tones/Tone.h"

// Every kind of tone file behind one door, chosen by the file name's extension: ".mid" and
// ".midi" (any letter case) are Standard MIDI Files, anything else a Music Tone file.
// tempoFactor (50, 25 or 10 for S, N and F) sets how long a count lasts in a MIDI file.
namespace ToneFiles {

bool isMidi(const QString& path);

// Appends the file's tones to tones; what went wrong or had to be changed is in the result
// (LoadResult::problemText gives it as one message).
LoadResult load(const QString& path, ToneList& tones, int tempoFactor);

// Writes the tones: a MIDI file at path as named; a Music Tone file at path with its
// extension replaced by ".mtf". An empty list writes nothing.
SaveResult save(const QString& path, const ToneList& tones, const QString& songName, int tempoFactor);

}  // namespace ToneFiles
