#include "TonesFixture.h"

namespace {

using Tones = TonesFixture;

struct TonesFromTickZero : TonesFixture {
    // A machine up for more than 2^31 ms of its 32-bit tick.
    TonesFromTickZero() : TonesFixture(0x90000000u) {}
};

struct TonesAtWrap : TonesFixture {
    TonesAtWrap() : TonesFixture(0xFFFFFF00u) {}
};

}  // namespace

TEST_F(Tones, MillisecondsToCountsRoundAndStayWithin1To255) {
    struct Case {
        std::uint8_t tempo;
        std::int32_t ms;
        int count;
    };
    const Case cases[] = {
        {50, 1000, 8},   {25, 1000, 16},  {10, 1000, 40},  // the nominal key press
        {25, 500, 8},    {50, 500, 4},    {10, 500, 20},
        {50, 0, 1},      {25, 0, 1},      {10, 0, 1},      // never 0
        {25, 20, 1},                                      // 0.32 rounds to 0
        {25, 94, 2},     {25, 93, 1},                     // 1.504 and 1.488
        {25, 15900, 254}, {25, 15937, 255},               // 254.4 and 254.99
        {50, 31875, 255}, {25, 20000, 255}, {10, 7000, 255},
        {25, 2147483647, 255},
        {25, -5, 1},
        // Factor 20 is no button's, but makes halves reachable: 0.5, 1.5 and 2.5 go to
        // the even neighbour (0 then becomes 1).
        {20, 25, 1},     {20, 75, 2},     {20, 125, 2},
    };
    for (const Case& c : cases) {
        form.FActTempo = c.tempo;
        EXPECT_EQ(form.MSec_To_ToneDuration(c.ms), c.count) << int(c.tempo) << " " << c.ms;
    }
}

TEST_F(Tones, RecordsKeyAndMeasuredIntervalAtEachTempo) {
    struct Case {
        int tag;
        std::uint8_t first, second;
    };
    for (const Case c : {Case{1, 8, 16}, Case{0, 4, 8}, Case{2, 20, 40}}) {
        form.FMusicTones->clear();
        form.rbSlowChange(c.tag);
        form.sbRecordClick();
        strike(0);
        platform.runFor(500);
        strike(4);
        form.sbRecordClick();
        EXPECT_EQ(tones(), (ToneList{{14, c.first}, {18, c.second}})) << c.tag;
    }
    EXPECT_TRUE(platform.confirmTexts.isEmpty());  // an empty list asks nothing
}

TEST_F(Tones, RecordsTheHighestKeyAndQuickStrikes) {
    form.sbRecordClick();
    strike(47);
    platform.runFor(20);
    strike(0);
    EXPECT_EQ(tones(), (ToneList{{61, 1}, {14, 16}}));
}

TEST_F(Tones, RecordsNothingWhileOff) {
    strike(3);
    platform.runFor(100);
    EXPECT_TRUE(tones().empty());
}

TEST_F(TonesAtWrap, IntervalAcrossATickWrap) {
    form.sbRecordClick();
    strike(2);
    platform.runFor(500);  // the tick wraps meanwhile
    strike(5);
    EXPECT_EQ(tones().front().duration(), 8);
}

TEST_F(Tones, LongPauseSaturatesAt255) {
    form.sbRecordClick();
    strike(2);
    platform.runFor(16000);  // 256 counts at N
    strike(5);
    EXPECT_EQ(tones().front().duration(), 255);
}

TEST_F(TonesFromTickZero, FirstStrikeAfterALoadMeasuresAVeryLongInterval) {
    // Loaded tones, nothing recorded since start: the interval is taken from tick 0. It
    // is more than 2^31 ms, which must read as a long interval rather than a negative one.
    setTones({{20, 4}, {21, 4}});
    form.sbRecordClick();  // declined question: the tones stay
    strike(9);
    EXPECT_EQ(tones(), (ToneList{{20, 4}, {21, 255}, {23, 16}}));
}

TEST_F(Tones, RecordingOnAsksToClearAndOkEmptiesTheList) {
    setTones({{14, 8}, {15, 8}, {16, 8}, {17, 8}, {18, 8}});
    platform.confirmAnswers = {true};
    form.sbRecordClick();
    EXPECT_EQ(platform.confirmTexts, QStringList{"Clear Current [5] Tone Data?"});
    EXPECT_TRUE(tones().empty());
    EXPECT_TRUE(form.DoRecording());
    EXPECT_EQ(view.icons.value("sbRecord"), 12);
}

TEST_F(Tones, DecliningKeepsTheTonesAndRecordingAppends) {
    form.sbRecordClick();
    for (int k = 0; k < 5; ++k) {
        strike(k);
        platform.runFor(500);
    }
    form.sbRecordClick();
    EXPECT_EQ(view.icons.value("sbRecord"), 11);
    platform.runFor(1500);  // recording off: this time still counts for the fifth tone

    form.sbRecordClick();  // Cancel
    ASSERT_EQ(platform.confirmTexts, QStringList{"Clear Current [5] Tone Data?"});
    ASSERT_EQ(tones().size(), 5u);
    EXPECT_EQ(tones()[4].duration(), 16);  // provisional, from the nominal 1000 ms
    platform.runFor(500);
    strike(7);
    ASSERT_EQ(tones().size(), 6u);
    EXPECT_EQ(tones()[4].duration(), 40);  // 500 + 1500 + 500 ms at N
    EXPECT_EQ(tones()[5], (Tone{21, 16}));
    EXPECT_EQ(platform.confirmTexts.size(), 1);  // switching off asked nothing
}

TEST_F(Tones, ClearButtonAsksOnlyWithTonesAndClearsOnlyOnOk) {
    form.sbClearClick();
    EXPECT_TRUE(platform.confirmTexts.isEmpty());

    setTones({{14, 8}, {15, 8}});
    form.sbClearClick();  // Cancel
    EXPECT_EQ(tones().size(), 2u);

    // OK while a note sounds: the note stops and its key gets its colour back.
    strike(5);
    platform.processEvents();
    ASSERT_EQ(view.keyColors[5], Colors::Sounding);
    platform.confirmAnswers = {true};
    form.sbClearClick();
    EXPECT_EQ(platform.confirmTexts,
              (QStringList{"Clear Current [2] Tone Data?", "Clear Current [2] Tone Data?"}));
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(view.keyColors[5], Colors::White);
    EXPECT_FALSE(platform.lastPlayer->playing);
}

TEST_F(Tones, SwitchingRecordingStopsTheSoundingNote) {
    strike(12);
    platform.processEvents();
    ASSERT_TRUE(platform.lastPlayer->playing);
    form.sbRecordClick();
    EXPECT_FALSE(platform.lastPlayer->playing);
    EXPECT_EQ(view.keyColors[12], Colors::White);
    EXPECT_EQ(view.icons.value("sbRecord"), 12);
}

TEST_F(Tones, AppendAndClearToleratesNoList) {
    form.Append_MusicTone(nullptr, 1, 2);
    form.Clear_TMusicTones(nullptr);
    form.Append_MusicTone(form.FMusicTones.get(), 200, 0);  // appended as given
    EXPECT_EQ(tones(), (ToneList{{200, 0}}));
}
