#include "audio/NotePlayer.h"

#include <QDebug>
#include <algorithm>
#include <limits>

#include "audio/Mp3Decoder.h"
#include "audio/SdlAudioOutput.h"

NotePlayer::NotePlayer(Output output, int bufferFrames) {
    if (output == Output::None) return;
    QString error;
    m_output = SdlAudioOutput::open(m_mixer, bufferFrames > 0 ? bufferFrames : audioBufferFrames(), error);
    if (!m_output)
        qWarning().noquote() << QStringLiteral("audio: no output device (%1); notes stay silent").arg(error);
}

NotePlayer::~NotePlayer() {
    // Close the device before the mixer and the media it reads go away.
    m_output.reset();
}

std::int64_t NotePlayer::frameAt(MediaTime position) {
    if (position <= 0) return 0;
    constexpr MediaTime kLargest = std::numeric_limits<MediaTime>::max() / 441;
    return std::min(position, kLargest) * 441 / 100000;
}

void NotePlayer::setFileName(const QString& path) {
    m_fileName = path;
    std::unique_ptr<PcmAudio> media;
    if (!path.isEmpty()) {
        QString error;
        if (auto decoded = decodeMp3File(path, error))
            media = std::make_unique<PcmAudio>(std::move(*decoded));
        else
            qWarning().noquote() << QStringLiteral("audio: cannot load %1 (%2); notes stay silent")
                                        .arg(path, error);
    }
    replaceMedia(std::move(media));
}

void NotePlayer::clear() {
    m_fileName.clear();
    replaceMedia(nullptr);
}

void NotePlayer::replaceMedia(std::unique_ptr<PcmAudio> media) {
    const std::int16_t* samples = media ? media->samples.data() : nullptr;
    const std::int64_t frames = media ? media->frames() : 0;
    auto swap = [&] { m_mixer.setMedia(samples, frames); };
    if (m_output)
        m_output->whileLocked(swap);
    else
        swap();
    // The callback no longer sees the old media; free it outside the lock.
    m_media.swap(media);
    m_frame = 0;
    m_started = false;
}

std::int64_t NotePlayer::currentFrame() const { return m_started ? m_mixer.playhead() : m_frame; }

void NotePlayer::setCurrentTime(MediaTime position) {
    if (!m_media) return;
    m_frame = std::min(frameAt(position), m_media->frames());
    m_started = false;
    // Moving a playing player jumps: the sounding note is cut and play goes on from here.
    if (m_mixer.playing()) {
        m_mixer.requestPlay(m_frame);
        m_started = true;
    }
}

void NotePlayer::play() {
    if (!m_media || m_mixer.playing()) return;
    m_mixer.requestPlay(currentFrame());
    m_started = true;
}

void NotePlayer::stop() {
    if (!m_media) return;
    m_frame = currentFrame();
    m_started = false;
    m_mixer.requestStop();
}

int NotePlayer::bufferFrames() const { return m_output ? m_output->bufferFrames() : 0; }

std::size_t NotePlayer::mediaBytes() const {
    return m_media ? m_media->samples.capacity() * sizeof(std::int16_t) : 0;
}
