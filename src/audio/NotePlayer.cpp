/*
 * Joins the decoder, the mixer and the sound output for the UI. A file is decoded into a PCM
 * buffer owned here and handed to the mixer under the output's lock. Play, stop and moves become
 * mixer requests, each followed by a wake of the output. m_frame holds the position while stopped,
 * and m_started says when the mixer's playhead is to be read instead. Without an output, positions
 * come from the mixer's rendered frames.
 */
#include "audio/NotePlayer.h"

#include <QDebug>
#include <algorithm>
#include <limits>

#include "audio/AudioSettings.h"
#include "audio/Mp3Decoder.h"
#include "audio/PulseOutput.h"

NotePlayer::NotePlayer(Output output, int bufferFrames) {
    // Output::None or PIANO_AUDIO_OUTPUT=none leaves m_output empty; every use below checks it.
    if (output == Output::None || !audioOutputWanted()) return;
    QString error;
    m_output = PulseOutput::open(m_mixer, bufferFrames > 0 ? bufferFrames : audioBufferFrames(), error);
    if (!m_output)
        qWarning().noquote() << QStringLiteral("audio: no sound server (%1); notes stay silent").arg(error);
}

NotePlayer::~NotePlayer() {
    // Close the device before the mixer and the media it reads go away.
    m_output.reset();
}

std::int64_t NotePlayer::frameAt(MediaTime position) {
    if (position <= 0) return 0;
    constexpr MediaTime kLargest = std::numeric_limits<MediaTime>::max() / 441;
    // Clamping to max / 441 first keeps the product from overflowing; for example, a position of
    // 1000000 gives 4410 frames.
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
    // The swap runs under the output's lock when one exists, so the audio thread never reads
    // half-replaced media.
    auto swap = [&] { m_mixer.setMedia(samples, frames); };
    if (m_output)
        m_output->whileLocked(swap);
    else
        swap();
    // The audio thread no longer sees the old media; free it outside the lock.
    m_media.swap(media);
    // A new media starts stopped at its first frame.
    m_frame = 0;
    m_started = false;
}

// Once started, the position is the mixer's playhead at the heard frame; otherwise it is the
// stored frame.
std::int64_t NotePlayer::currentFrame() const { return m_started ? m_mixer.playheadAt(audioClock()) : m_frame; }

void NotePlayer::wakeOutput() {
    if (m_output) m_output->wake();
}

void NotePlayer::setCurrentTime(MediaTime position) {
    if (!m_media) return;
    m_frame = std::min(frameAt(position), m_media->frames());
    m_started = false;
    // Moving a playing player jumps: the sounding note is cut and play goes on from here.
    if (m_mixer.playing()) {
        m_mixer.requestPlay(m_frame, m_gain);
        m_started = true;
        wakeOutput();
    }
}

void NotePlayer::play() {
    // Calling play while already playing does nothing, so the sounding note is not restarted.
    if (!m_media || m_mixer.playing()) return;
    m_mixer.requestPlay(currentFrame(), m_gain);
    m_started = true;
    wakeOutput();
}

void NotePlayer::stop() {
    if (!m_media) return;
    // The playhead is read before the stop, so the next play resumes where sound was heard.
    m_frame = currentFrame();
    m_started = false;
    m_mixer.requestStop();
    wakeOutput();
}

void NotePlayer::setNoteGain(float gain) { m_gain = gain; }

int NotePlayer::bufferFrames() const { return m_output ? m_output->marginFrames() : 0; }

std::size_t NotePlayer::mediaBytes() const {
    // Counts capacity, so a reserve beyond the decoded length is included.
    return m_media ? m_media->samples.capacity() * sizeof(std::int16_t) : 0;
}

std::int64_t NotePlayer::audioClock() const {
    // Without an output, the clock is the mixer's rendered frame.
    return m_output ? m_output->heardFrame() : m_mixer.renderedFrames();
}

std::int64_t NotePlayer::scheduleLead() const {
    return m_output ? m_output->exactLeadFrames() : 0;
}

bool NotePlayer::scheduleNote(std::int64_t startFrame, MediaTime position, std::int64_t lengthFrames) {
    if (!m_media) return false;
    // The source frame is clamped to the media's length; the mixer handles a start already passed.
    const bool queued = m_mixer.schedule(startFrame, std::min(frameAt(position), m_media->frames()), lengthFrames);
    wakeOutput();
    return queued;
}

bool NotePlayer::cancelScheduled(std::int64_t fromFrame) {
    const bool queued = m_mixer.cancelScheduled(fromFrame);
    wakeOutput();
    return queued;
}
