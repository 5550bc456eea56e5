#pragma once

#include <QString>
#include <cstddef>
#include <memory>

#include "app/MediaPlayer.h"
#include "audio/NoteMixer.h"
#include "audio/PcmAudio.h"

class PulseOutput;

// The media player: the whole recording decoded once into memory, a sound server stream
// that stays open for the player's life, and a mixer between them. Starting a note is a
// seek and a play, two stores into an atomic word and a wake-up of the stream's thread,
// which writes the note just ahead of what is being heard: never after a file open or a
// stream start.
//
// Without a sound server the player logs one line and stays silent; loading, seeking,
// playing and stopping behave the same, nothing is heard. PIANO_AUDIO_OUTPUT=none asks
// for that silence on purpose (and logs nothing).
class NotePlayer : public MediaPlayer {
public:
    enum class Output { Device, None };

    // Output::Device opens the default output, whose server mixes bufferFrames frames ahead
    // of what is being heard (0: audioBufferFrames(), the default or the environment's
    // choice). Output::None opens nothing; the mixer is then pulled by hand, as tests do.
    explicit NotePlayer(Output output = Output::Device, int bufferFrames = 0);
    ~NotePlayer() override;
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    void setFileName(const QString& path) override;
    QString fileName() const override { return m_fileName; }
    bool hasMedia() const override { return m_media != nullptr; }
    void setCurrentTime(MediaTime position) override;
    void play() override;
    void stop() override;
    void setNoteGain(float gain) override;
    void clear() override;

    // The frame of a position in 100-ns units, exact: 441 frames are 100,000 units.
    // Negative positions give 0; huge ones saturate instead of overflowing.
    static std::int64_t frameAt(MediaTime position);

    bool hasOutput() const { return m_output != nullptr; }
    // How far ahead of the listener the open output's server mixes; 0 without one.
    int bufferFrames() const;
    // Bytes of decoded audio held in memory.
    std::size_t mediaBytes() const;
    const PcmAudio* media() const { return m_media.get(); }
    NoteMixer& mixer() { return m_mixer; }

    // --- Playing on the audio clock ------------------------------------------------------
    // The audio clock counts frames of the output, 44,100 a second. A note scheduled at
    // one of its frames sounds exactly there, however late the UI thread runs: the mixer
    // renders it into the output's queue ahead of time. The MediaPlayer calls above keep
    // working alongside (a struck note cuts a scheduled one that sounds, and is cut by the
    // next scheduled one). All of these are for the UI thread and never wait for the audio
    // thread.
    //
    // The frame being heard now. It advances while the output plays, which it does until a
    // second after the last note (struck or scheduled) has died away; while the output then
    // sleeps it stands still, and goes on from the same frame with the next note. Without
    // an output it is the number of frames pulled from the mixer. Never goes backwards.
    std::int64_t audioClock() const override;
    // Schedule at audioClock() + scheduleLead() or later and the note is heard whole and on
    // time, exactly on its frame (about 60 ms at the default buffer); a note due sooner
    // starts as soon as the output can place it, and one already due is clamped to the
    // first frame the output can still change.
    std::int64_t scheduleLead() const override;
    // Plays the recording from position (100-ns units, as setCurrentTime) at audio clock
    // frame startFrame for lengthFrames frames, then fades it out over a few ms; the next
    // note (scheduled or struck) cuts it sooner, like a strike cuts the note before it.
    // Scheduled notes change neither fileName() nor what play() and stop() act on; stop()
    // fades one that is sounding, but leaves those still to come. False without media or
    // when NoteMixer::kCommandCapacity commands are in flight (nothing was scheduled then).
    // A note scheduled while NoteMixer::kMaxNotes are held is dropped when the audio thread
    // takes it up (mixer().droppedNotes() counts it): hand a long piece over a few seconds
    // at a time.
    bool scheduleNote(std::int64_t startFrame, MediaTime position, std::int64_t lengthFrames) override;
    // Drops every scheduled note from fromFrame on that has not started yet; one already
    // sounding plays on (stop() fades it). False when too many commands are in flight.
    bool cancelScheduled(std::int64_t fromFrame) override;

private:
    void replaceMedia(std::unique_ptr<PcmAudio> media);
    std::int64_t currentFrame() const;
    void wakeOutput();

    QString m_fileName;
    std::unique_ptr<PcmAudio> m_media;
    NoteMixer m_mixer;
    std::int64_t m_frame = 0;  // the position set last, or where the last stop left off
    bool m_started = false;    // a play has run since m_frame was set
    float m_gain = 1.0f;       // the loudness the next play starts with
    // Declared last so it closes first: its thread uses the mixer and the media.
    std::unique_ptr<PulseOutput> m_output;
};
