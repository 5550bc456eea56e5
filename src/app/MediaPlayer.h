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

    // --- Notes on the audio clock ----------------------------------------------------------
    // The audio clock counts frames of the sound output, FramesPerSecond a second. A note
    // scheduled at one of its frames is heard exactly there however late the UI thread runs,
    // which is how a melody keeps its time.
    static constexpr std::int64_t FramesPerSecond = 44100;

    // The frame being heard now. It may stand still (no output, or an output asleep after a
    // silence); it never goes backwards.
    virtual std::int64_t audioClock() const = 0;
    // Scheduled at audioClock() + scheduleLead() or later, a note is heard whole and on time.
    virtual std::int64_t scheduleLead() const = 0;
    // Plays the recording from position at frame startFrame for lengthFrames frames, then
    // fades it; the next note, struck or scheduled, cuts it sooner. False when it could not
    // be scheduled (no media).
    virtual bool scheduleNote(std::int64_t startFrame, MediaTime position, std::int64_t lengthFrames) = 0;
    // Drops the scheduled notes that start at fromFrame or later and have not started yet;
    // one already sounding plays on.
    virtual bool cancelScheduled(std::int64_t fromFrame) = 0;
};
