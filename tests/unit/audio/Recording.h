#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>

#include "audio/Mp3Decoder.h"
#include "support/TempDir.h"

// The note recording as the program carries it: the embedded resource, written to a file
// and decoded the way the player decodes it.
namespace recording {

inline constexpr std::int64_t kSlot = 44100;        // frames per note
inline constexpr std::int64_t kStartOffset = 4410;  // the engine starts 0.1 s into a slot
inline constexpr std::int64_t kNoteFrames = 38808;  // 880 ms, the longest note

inline std::int64_t noteStart(int key) { return key * kSlot + kStartOffset; }

// Writes the embedded recording into dir and answers its path.
inline QString writeTo(const TempDir& dir) {
    QFile res(QStringLiteral(":/48_NOTES"));
    EXPECT_TRUE(res.open(QIODevice::ReadOnly)) << "the recording is not embedded";
    return dir.write(QStringLiteral("48_Notes.mp3"), res.readAll());
}

// The decoded recording, decoded once per test program.
inline const PcmAudio& decoded() {
    static const PcmAudio audio = [] {
        TempDir dir;
        QString error;
        auto pcm = decodeMp3File(writeTo(dir), error);
        EXPECT_TRUE(pcm.has_value()) << error.toStdString();
        return pcm ? std::move(*pcm) : PcmAudio{};
    }();
    return audio;
}

// Largest absolute sample of frames [from, to) of audio.
inline int peak(const PcmAudio& audio, std::int64_t from, std::int64_t to) {
    int p = 0;
    for (std::int64_t i = from * 2; i < to * 2; ++i) p = std::max(p, std::abs(int(audio.samples[std::size_t(i)])));
    return p;
}

}  // namespace recording
