#pragma once

#include <QString>

#include <cstdint>

// A position in the note recording in units of 100 ns (10,000,000 per second).
using MediaTime = std::int64_t;

// The one player that sounds every note: the whole note recording is loaded once and each
// note is a seek plus a play. Calls come from the UI thread only.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Loads the media at path. An empty path (or a file that cannot be loaded) leaves no
    // media loaded; set current time, play and stop then do nothing.
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;
    virtual bool hasMedia() const = 0;

    // Position in 100-ns units from the start of the recording.
    virtual void setCurrentTime(MediaTime position) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // The loudness of the notes that later plays start, as a factor of the recording's own
    // level, 0..1 (1 until set). A note that sounds keeps the loudness it started with.
    virtual void setNoteGain(float gain) = 0;

    // Unloads the media.
    virtual void clear() = 0;
};
