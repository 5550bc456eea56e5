#pragma once

#include <QString>
#include <cstddef>
#include <memory>

#include "app/MediaPlayer.h"
#include "audio/NoteMixer.h"
#include "audio/PcmAudio.h"

class SdlAudioOutput;

// The media player: the whole recording decoded once into memory, an audio device that
// stays open for the player's life, and a mixer between them. Starting a note is a seek
// and a play, two stores into an atomic word that the next audio callback picks up, so a
// note sounds one buffer after the request, never after a file open or a stream start.
//
// Without an audio device (no sound server, no card) the player logs one line and stays
// silent; loading, seeking, playing and stopping behave the same, nothing is heard.
class NotePlayer : public MediaPlayer {
public:
    enum class Output { Device, None };

    // Output::Device opens the default output with bufferFrames frames per callback
    // (0: audioBufferFrames(), the default or the environment's choice). Output::None
    // opens nothing; the mixer is then pulled by hand, as tests do.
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
    void clear() override;

    // The frame of a position in 100-ns units, exact: 441 frames are 100,000 units.
    // Negative positions give 0; huge ones saturate instead of overflowing.
    static std::int64_t frameAt(MediaTime position);

    bool hasOutput() const { return m_output != nullptr; }
    // Frames per callback of the open device; 0 without one.
    int bufferFrames() const;
    // Bytes of decoded audio held in memory.
    std::size_t mediaBytes() const;
    const PcmAudio* media() const { return m_media.get(); }
    NoteMixer& mixer() { return m_mixer; }

private:
    void replaceMedia(std::unique_ptr<PcmAudio> media);
    std::int64_t currentFrame() const;

    QString m_fileName;
    std::unique_ptr<PcmAudio> m_media;
    NoteMixer m_mixer;
    std::int64_t m_frame = 0;  // the position set last, or where the last stop left off
    bool m_started = false;    // a play has run since m_frame was set
    // Declared last so it closes first: the callback uses the mixer and the media.
    std::unique_ptr<SdlAudioOutput> m_output;
};
