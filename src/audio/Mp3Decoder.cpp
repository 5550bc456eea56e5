/*
 * Decodes an MP3 file into one in-memory PCM buffer through libmpg123. The handle is owned by a
 * unique_ptr whose deleter closes and deletes it on every return path. Only the output format is
 * enabled before the file is opened. The file is then read in 64 KiB chunks, each appended to the
 * sample vector, until the decoder reports the end, an error, or the length cap is passed.
 */
#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <QFile>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

QString describe(mpg123_handle* h) { return QString::fromUtf8(mpg123_strerror(h)); }

}  // namespace

std::optional<PcmAudio> decodeMp3File(const QString& path, QString& error) {
    error.clear();
    int rc = MPG123_OK;
    Handle h(mpg123_new(nullptr, &rc));
    if (!h) {
        error = QString::fromUtf8(mpg123_plain_strerror(rc));
        return std::nullopt;
    }
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Only the output format is allowed, so libmpg123 converts anything else to it.
    mpg123_format_none(h.get());
    if (mpg123_format(h.get(), PcmFormat::kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        error = describe(h.get());
        return std::nullopt;
    }
    if (mpg123_open(h.get(), QFile::encodeName(path).constData()) != MPG123_OK) {
        error = describe(h.get());
        return std::nullopt;
    }

    PcmAudio audio;
    // With a LAME tag the length is known up front and exact: one allocation.
    const off_t expected = mpg123_length(h.get());
    // A length above the cap gets no reservation, and the loop below still rejects the file once
    // the cap is passed.
    if (expected > 0 && expected <= kMaxDecodedFrames)
        audio.samples.reserve(std::size_t(expected) * PcmFormat::kChannels);

    std::vector<unsigned char> chunk(64 * 1024);
    for (;;) {
        size_t got = 0;
        rc = mpg123_read(h.get(), chunk.data(), chunk.size(), &got);
        const auto* s = reinterpret_cast<const std::int16_t*>(chunk.data());
        // got counts bytes, so each read adds got / 2 samples, and two samples make one stereo
        // frame.
        audio.samples.insert(audio.samples.end(), s, s + got / sizeof(std::int16_t));
        // The cap is checked after the append, so the error names whole seconds: kMaxDecodedFrames
        // / kRate is 600, giving "longer than 600 s".
        if (audio.frames() > kMaxDecodedFrames) {
            error = QStringLiteral("longer than %1 s").arg(kMaxDecodedFrames / PcmFormat::kRate);
            return std::nullopt;
        }
        // The last chunk, read together with MPG123_DONE, is already appended before the loop
        // ends; MPG123_NEW_FORMAT is treated as a plain read and decoding goes on.
        if (rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            error = describe(h.get());
            return std::nullopt;
        }
    }
    if (audio.frames() == 0) {
        error = QStringLiteral("no audio in the file");
        return std::nullopt;
    }
    return audio;
}
