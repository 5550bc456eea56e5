// The media player without a device: load, seek, play and stop on the real recording,
// the mixer pulled in-process exactly as the audio callback pulls it.
#include <gtest/gtest.h>

#include <limits>

#include "MessageLog.h"
#include "Recording.h"
#include "audio/NotePlayer.h"

using namespace recording;

namespace {

constexpr int kBuffer = 256;

// Pulls at least frames frames in whole buffers and answers them (interleaved stereo).
std::vector<std::int16_t> pull(NotePlayer& player, std::int64_t frames) {
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> buf(kBuffer * 2);
    while (std::int64_t(out.size()) < frames * 2) {
        player.mixer().render(buf.data(), kBuffer);
        out.insert(out.end(), buf.begin(), buf.end());
    }
    out.resize(std::size_t(frames * 2));
    return out;
}

bool silent(const std::vector<std::int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; });
}

class NotePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        player.setFileName(writeTo(dir));
        ASSERT_TRUE(player.hasMedia());
    }
    // What the engine does for key k: jump to 0.1 s into second k, play.
    void strike(int key) {
        player.setCurrentTime(MediaTime(key) * 10000000 + 1000000);
        player.play();
    }
    TempDir dir;
    NotePlayer player{NotePlayer::Output::None};
};

TEST(NotePlayerFrames, PositionsConvertExactly) {
    const struct {
        MediaTime position;
        std::int64_t frame;
    } cases[] = {
        {0, 0},
        {1000000, 4410},                  // key 0's start
        {471000000, 47 * 44100 + 4410},   // key 47's start
        {480000000, 48 * 44100},          // the end of the recording
        {226, 0},                         // 0.99 frame rounds down
        {227, 1},                         // 1.001 frame
        {10000000 - 1, 44099},            // just before a slot, never into it
        {-1, 0},
        {std::numeric_limits<MediaTime>::min(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(NotePlayer::frameAt(c.position), c.frame) << c.position;
    // Far past any recording: saturates instead of overflowing into a negative frame.
    EXPECT_GT(NotePlayer::frameAt(std::numeric_limits<MediaTime>::max()), 48 * 44100);
}

TEST_F(NotePlayerTest, KeyPlaysItsNoteFromTheHammerThenFadesToSilence) {
    const PcmAudio& audio = decoded();
    for (int key : {0, 21, 47}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        strike(key);
        // The frames are the recording's from k x 44,100 + 4,410 on, to the frame, for
        // the whole 880 ms a note may last.
        const auto note = pull(player, kNoteFrames);
        const auto from = audio.samples.begin() + noteStart(key) * 2;
        ASSERT_TRUE(std::equal(note.begin(), note.end(), from));
        // The tone timer stops it; what follows is the fade, then silence.
        player.stop();
        const auto fade = pull(player, NoteMixer::kDefaultFadeFrames);
        for (std::size_t i = 0; i < fade.size(); ++i)
            ASSERT_LE(std::abs(fade[i]), std::abs(from[std::ptrdiff_t(note.size() + i)]));
        EXPECT_TRUE(silent(pull(player, 4 * kBuffer)));
    }
}

TEST_F(NotePlayerTest, NoteGainSetsTheLoudnessOfTheNotesThatFollow) {
    const PcmAudio& audio = decoded();
    player.setNoteGain(0.5f);
    strike(21);
    const auto soft = pull(player, 18 * kBuffer);
    const auto* from = &audio.samples[std::size_t(noteStart(21) * 2)];
    for (std::size_t i = 0; i < soft.size(); ++i) ASSERT_EQ(soft[i], from[i] >> 1) << i;
    // Changing the gain leaves the sounding note as it is; the next strike takes it up.
    player.setNoteGain(1.0f);
    const auto still = pull(player, 256);
    for (std::size_t i = 0; i < still.size(); ++i) ASSERT_EQ(still[i], from[soft.size() + i] >> 1) << i;
    strike(21);
    const auto full = pull(player, 512);
    EXPECT_TRUE(std::equal(full.begin() + 2 * NoteMixer::kDefaultFadeFrames, full.end(),
                           from + 2 * NoteMixer::kDefaultFadeFrames));
}

TEST_F(NotePlayerTest, NextNoteCutsTheSoundingOneAtOnce) {
    const PcmAudio& audio = decoded();
    strike(12);
    pull(player, 10000);
    strike(16);  // "a" then "d" on the computer keyboard
    const auto out = pull(player, 2000);
    // Key 16 starts on the very next buffer at full level; key 12 fades under it.
    const auto* next = &audio.samples[std::size_t(noteStart(16) * 2)];
    const auto* cut = &audio.samples[std::size_t((noteStart(12) + 10240) * 2)];
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int frame = int(i / 2);
        const int gain = std::max(NoteMixer::kDefaultFadeFrames - 1 - frame, 0);
        ASSERT_EQ(out[i], std::clamp(next[i] + cut[i] * gain / NoteMixer::kDefaultFadeFrames, -32768, 32767))
            << "frame " << frame;
    }
}

TEST_F(NotePlayerTest, PlayWhilePlayingGoesOnAndPlayAfterStopResumes) {
    strike(5);
    pull(player, 1000);
    player.play();
    const auto on = pull(player, 100);
    EXPECT_TRUE(std::equal(on.begin(), on.end(), decoded().samples.begin() + (noteStart(5) + 1024) * 2));
    player.stop();
    pull(player, 1000);
    EXPECT_FALSE(player.mixer().playing());
    player.play();
    EXPECT_EQ(player.mixer().playhead(), noteStart(5) + 1024 + 256);
}

TEST_F(NotePlayerTest, WithoutMediaSeekPlayAndStopDoNothing) {
    const struct {
        const char* name;
        void (*unload)(NotePlayer&, const TempDir&);
    } cases[] = {
        {"empty file name", [](NotePlayer& p, const TempDir&) { p.setFileName(QString()); }},
        {"clear", [](NotePlayer& p, const TempDir&) { p.clear(); }},
        {"missing file", [](NotePlayer& p, const TempDir& d) { p.setFileName(d.file(QStringLiteral("no.mp3"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.setFileName(writeTo(dir));
        strike(3);
        pull(player, 1000);
        MessageLog log;
        c.unload(player, dir);
        EXPECT_FALSE(player.hasMedia());
        EXPECT_EQ(player.mediaBytes(), 0u);
        // Unloading silences at once, and nothing brings sound back.
        EXPECT_TRUE(silent(pull(player, kBuffer)));
        strike(3);
        EXPECT_FALSE(player.mixer().playing());
        EXPECT_TRUE(silent(pull(player, kBuffer)));
        player.stop();
        // Only a file that cannot be loaded is worth a line in the log.
        EXPECT_EQ(log.lines().size(), c.name == std::string("missing file") ? 1 : 0) << log.lines().join('\n').toStdString();
    }
}

TEST_F(NotePlayerTest, ScheduledNotesSoundOnTheClockBesideStruckOnes) {
    const PcmAudio& audio = decoded();
    EXPECT_EQ(player.scheduleLead(), 0);  // pulled by hand: nothing is queued ahead
    pull(player, 1000);
    EXPECT_EQ(player.audioClock(), 4 * kBuffer);
    // Two tones of a melody, keys 30 and 31, 100 ms each from frame 5000 on.
    ASSERT_TRUE(player.scheduleNote(5000, MediaTime(30) * 10000000 + 1000000, 4410));
    ASSERT_TRUE(player.scheduleNote(9410, MediaTime(31) * 10000000 + 1000000, 4410));
    const auto out = pull(player, 15000 - 4 * kBuffer);
    auto at = [&](std::int64_t clock) { return &out[std::size_t((clock - 4 * kBuffer) * 2)]; };
    EXPECT_TRUE(silent(std::vector<std::int16_t>(at(4 * kBuffer), at(5000))));
    EXPECT_TRUE(std::equal(at(5000), at(9410), audio.samples.begin() + noteStart(30) * 2));
    EXPECT_TRUE(std::equal(at(9410 + NoteMixer::kDefaultFadeFrames), at(13820),
                           audio.samples.begin() + (noteStart(31) + NoteMixer::kDefaultFadeFrames) * 2));
    EXPECT_TRUE(silent(std::vector<std::int16_t>(at(13820 + NoteMixer::kDefaultFadeFrames), at(15000))));
    // Nothing of it is what play() and stop() act on.
    EXPECT_FALSE(player.mixer().playing());
    player.clear();
    EXPECT_FALSE(player.scheduleNote(player.audioClock(), 0, 4410));
}

}  // namespace
