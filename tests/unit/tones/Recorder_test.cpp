// Recording strikes into the tone list, the record and clear commands, and the conversion
// of measured milliseconds to duration counts.
#include "TonesFixture.h"
#include "core/tones/Tempo.h"

namespace {

using RecorderTest = TonesTest;

struct RecorderFromTickZero : TonesTest {
    // A machine up for more than 2^31 ms of its 32-bit tick.
    RecorderFromTickZero() : TonesTest(0x90000000u) {}
};

struct RecorderAtWrap : TonesTest {
    RecorderAtWrap() : TonesTest(0xFFFFFF00u) {}
};

}  // namespace

TEST(TempoCounts, MillisecondsToCountsRoundAndStayWithin1To255) {
    struct Case {
        Tempo::Choice tempo;
        std::int32_t ms;
        int count;
    };
    const Tempo::Choice S = Tempo::Slow, N = Tempo::Normal, F = Tempo::Fast;
    const Case cases[] = {
        {S, 1000, 8},    {N, 1000, 16},   {F, 1000, 40},  // the nominal key press
        {N, 500, 8},     {S, 500, 4},     {F, 500, 20},
        {S, 0, 1},       {N, 0, 1},       {F, 0, 1},      // never 0
        {N, 20, 1},                                       // 0.32 rounds to 0
        {N, 94, 2},      {N, 93, 1},                      // 1.504 and 1.488
        {N, 15900, 254}, {N, 15937, 255},                 // 254.4 and 254.99
        {S, 31875, 255}, {N, 20000, 255}, {F, 7000, 255},
        {N, 2147483647, 255},
        {N, -5, 1},
    };
    for (const Case& c : cases) {
        Tempo tempo;
        tempo.choose(c.tempo);
        EXPECT_EQ(tempo.countOf(c.ms), c.count) << int(c.tempo) << " " << c.ms;
    }
}

TEST_F(RecorderTest, RecordsKeyAndMeasuredIntervalAtEachTempo) {
    struct Case {
        int tag;
        std::uint8_t first, second;
    };
    for (const Case c : {Case{1, 8, 16}, Case{0, 4, 8}, Case{2, 20, 40}}) {
        tones().clear();
        playback().chooseTempo(c.tag);
        recorder().toggleRecording();
        strike(0);
        clock.runFor(500);
        strike(4);
        recorder().toggleRecording();
        EXPECT_EQ(tones(), (ToneList{{14, c.first}, {18, c.second}})) << c.tag;
    }
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());  // an empty list asks nothing
}

TEST_F(RecorderTest, RecordsTheHighestKeyAndQuickStrikes) {
    recorder().toggleRecording();
    strike(47);
    clock.runFor(20);
    strike(0);
    EXPECT_EQ(tones(), (ToneList{{61, 1}, {14, 16}}));
}

// Strikes are recorded as they are asked for, before their notes have sounded; the
// letters record as the mouse does.
TEST_F(RecorderTest, RecordsEachStrikeAtOnce) {
    recorder().toggleRecording();
    keys().letterReleased(QChar('h'));
    EXPECT_EQ(tones(), (ToneList{{35, 16}}));
    EXPECT_EQ(clock.pendingPosts(), 1u);  // the note itself has not started yet
}

TEST_F(RecorderTest, RecordsNothingWhileOff) {
    strike(3);
    clock.runFor(100);
    EXPECT_TRUE(tones().empty());
}

TEST_F(RecorderAtWrap, IntervalAcrossATickWrap) {
    recorder().toggleRecording();
    strike(2);
    clock.runFor(500);  // the tick wraps meanwhile
    strike(5);
    EXPECT_EQ(tones().front().duration(), 8);
}

TEST_F(RecorderTest, LongPauseSaturatesAt255) {
    recorder().toggleRecording();
    strike(2);
    clock.runFor(16000);  // 256 counts at N
    strike(5);
    EXPECT_EQ(tones().front().duration(), 255);
}

TEST_F(RecorderFromTickZero, FirstStrikeAfterALoadMeasuresAVeryLongInterval) {
    // Loaded tones, nothing recorded since start: the interval is taken from tick 0. It
    // is more than 2^31 ms, which must read as a long interval rather than a negative one.
    setTones({{20, 4}, {21, 4}});
    recorder().toggleRecording();  // declined question: the tones stay
    strike(9);
    EXPECT_EQ(tones(), (ToneList{{20, 4}, {21, 255}, {23, 16}}));
}

TEST_F(RecorderTest, RecordingOnAsksToClearAndOkEmptiesTheList) {
    setTones({{14, 8}, {15, 8}, {16, 8}, {17, 8}, {18, 8}});
    dialogs.confirmAnswers = {true};
    recorder().toggleRecording();
    EXPECT_EQ(dialogs.confirmTexts, QStringList{"Clear Current [5] Tone Data?"});
    EXPECT_TRUE(tones().empty());
    EXPECT_TRUE(recorder().recording());
    EXPECT_TRUE(program.recordingShown);
}

TEST_F(RecorderTest, DecliningKeepsTheTonesAndRecordingAppends) {
    recorder().toggleRecording();
    for (int k = 0; k < 5; ++k) {
        strike(k);
        clock.runFor(500);
    }
    recorder().toggleRecording();
    EXPECT_FALSE(program.recordingShown);
    clock.runFor(1500);  // recording off: this time still counts for the fifth tone

    recorder().toggleRecording();  // Cancel
    ASSERT_EQ(dialogs.confirmTexts, QStringList{"Clear Current [5] Tone Data?"});
    ASSERT_EQ(tones().size(), 5u);
    EXPECT_TRUE(recorder().recording());
    EXPECT_EQ(tones()[4].duration(), 16);  // provisional, from the nominal 1000 ms
    clock.runFor(500);
    strike(7);
    ASSERT_EQ(tones().size(), 6u);
    EXPECT_EQ(tones()[4].duration(), 40);  // 500 + 1500 + 500 ms at N
    EXPECT_EQ(tones()[5], (Tone{21, 16}));
    EXPECT_EQ(dialogs.confirmTexts.size(), 1);  // switching off asked nothing
}

TEST_F(RecorderTest, ClearButtonAsksOnlyWithTonesAndClearsOnlyOnOk) {
    recorder().askClear();
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());

    setTones({{14, 8}, {15, 8}});
    recorder().askClear();  // Cancel
    EXPECT_EQ(tones().size(), 2u);

    // OK while a note sounds: the note stops and its key gets its colour back.
    strike(5);
    clock.processEvents();
    ASSERT_EQ(program.keyColors[5], Colors::Sounding);
    dialogs.confirmAnswers = {true};
    recorder().askClear();
    EXPECT_EQ(dialogs.confirmTexts,
              (QStringList{"Clear Current [2] Tone Data?", "Clear Current [2] Tone Data?"}));
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(program.keyColors[5], Colors::White);
    EXPECT_FALSE(player->playing);
}

TEST_F(RecorderTest, SwitchingRecordingStopsTheSoundingNote) {
    strike(12);
    clock.processEvents();
    ASSERT_TRUE(player->playing);
    recorder().toggleRecording();
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(program.keyColors[12], Colors::White);
    EXPECT_TRUE(program.recordingShown);
}
