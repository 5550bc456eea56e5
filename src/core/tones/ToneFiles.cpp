/*
 * Sends loading and saving to the MIDI code or the Music Tone code by the path's extension. isMidi
 * is the only test: a path ending in ".mid" or ".midi", in any letter case, is MIDI, and every
 * other path goes to the Music Tone code.
 */
#include "core/tones/ToneFiles.h"

#include "core/tones/MidiFile.h"
#include "core/tones/ToneFile.h"

namespace ToneFiles {

bool isMidi(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot at or before the last slash is not an extension: "a.b/song" has none, and a bare name
    // without a dot gets -1 from both searches.
    if (dot <= slash) return false;
    const QStringView extension = QStringView(path).sliced(dot);
    return extension.compare(QLatin1String(".mid"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String(".midi"), Qt::CaseInsensitive) == 0;
}

LoadResult load(const QString& path, ToneList& tones, int tempoFactor) {
    return isMidi(path) ? MidiFile::load(path, tones, tempoFactor) : ToneFile::load(path, tones);
}

SaveResult save(const QString& path, const ToneList& tones, const QString& songName, int tempoFactor) {
    return isMidi(path) ? MidiFile::save(path, tones, songName, tempoFactor)
                        : ToneFile::save(path, tones, songName);
}

}  // namespace ToneFiles
