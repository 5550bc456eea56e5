// The recording every note is cut from, decoded as the player decodes it: its length, and
// where each note begins and ends, to the frame.
#include <gtest/gtest.h>

#include "Recording.h"

using namespace recording;

TEST(NoteRecording, DecodesGaplessToExactly48Seconds) {
    // Without gapless decoding the encoder's delay and padding would add about 50 ms and
    // shift every note late.
    EXPECT_EQ(decoded().frames(), 48 * kSlot);
}

TEST(NoteRecording, EveryNoteStartsOnItsHammerAndEndsInsideItsSecond) {
    const PcmAudio& audio = decoded();
    ASSERT_EQ(audio.frames(), 48 * kSlot);
    for (int k = 0; k < 48; ++k) {
        SCOPED_TRACE(testing::Message() << "key " << k);
        const std::int64_t slot = k * kSlot;
        // Silent until just before the start (the encoder smears an onset back by up to
        // two granules, 1152 frames, at a level far below hearing).
        EXPECT_EQ(peak(audio, slot, slot + kStartOffset - 1152), 0);
        EXPECT_LT(peak(audio, slot + kStartOffset - 1152, slot + kStartOffset), 400);
        // Loud within 10 ms of the start: the hammer is where the engine starts playing.
        EXPECT_GT(peak(audio, slot + kStartOffset, slot + kStartOffset + 441), 4000);
        // Faded out by 0.98 s: a note cut at its longest ends in silence and nothing of
        // it reaches the next second.
        EXPECT_LE(peak(audio, slot + kStartOffset + kNoteFrames, slot + kSlot), 4);
    }
}

TEST(NoteRecording, LoudestSampleIsAboutMinusOneDecibel) {
    const int p = peak(decoded(), 0, decoded().frames());
    EXPECT_GT(p, 26029);  // -2 dBFS
    EXPECT_LT(p, 30935);  // -0.5 dBFS
}

TEST(Mp3Decoder, RejectsWhatIsNoRecording) {
    TempDir dir;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", dir.file(QStringLiteral("absent.mp3"))},
        {"empty file", dir.write(QStringLiteral("empty.mp3"), {})},
        {"text", dir.write(QStringLiteral("text.mp3"), QByteArray("MT,28:16,\r\n").repeated(400))},
        {"zero bytes", dir.write(QStringLiteral("zeros.mp3"), QByteArray(64 * 1024, '\0'))},
        {"a folder", dir.mkdir(QStringLiteral("folder.mp3"))},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(decodeMp3File(c.path, error).has_value()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(Mp3Decoder, TruncatedFileDecodesTheFramesItHolds) {
    // A recording cut short (a full disk at start-up) still plays the notes it holds,
    // sample for sample the same.
    TempDir dir;
    QFile res(QStringLiteral(":/48_NOTES"));
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    const QByteArray mp3 = res.readAll();
    QString error;
    const auto cut = decodeMp3File(dir.write(QStringLiteral("cut.mp3"), mp3.left(mp3.size() / 4)), error);
    ASSERT_TRUE(cut.has_value()) << error.toStdString();
    EXPECT_GT(cut->frames(), 11 * kSlot);
    EXPECT_LT(cut->frames(), 13 * kSlot);
    const std::size_t compare = std::size_t(10 * kSlot * 2);
    EXPECT_TRUE(std::equal(cut->samples.begin(), cut->samples.begin() + compare,
                           decoded().samples.begin()));
}
