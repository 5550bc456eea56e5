#include <algorithm>

#include "TonesFixture.h"

namespace {
using Playback = TonesFixture;

// Four tones of 8 counts: 500 ms each at N.
const std::initializer_list<Tone> kFourTones = {{14, 8}, {16, 8}, {18, 8}, {19, 8}};
}  // namespace

TEST_F(Playback, TempoButtonsSetTheFactorAndOthersChangeNothing) {
    EXPECT_EQ(form.FActTempo, 25);
    // Selecting F: N reports its deselection first, F its selection last.
    form.rbSlowChange(1);
    form.rbSlowChange(2);
    EXPECT_EQ(form.FActTempo, 10);
    form.rbSlowChange(0);
    EXPECT_EQ(form.FActTempo, 50);
    form.rbSlowChange(3);
    form.rbSlowChange(-1);
    EXPECT_EQ(form.FActTempo, 50);
}

TEST_F(Playback, EachToneWaitsItsCountsAtTheTempoWithoutOvershoot) {
    struct Case {
        int tag;
        std::uint8_t duration;
        std::uint32_t ms;
    };
    const Case cases[] = {
        {1, 16, 1000}, {0, 16, 2000}, {2, 16, 400},
        {1, 1, 62},    {0, 1, 125},   {2, 1, 25},
        {1, 255, 15937},
    };
    for (const Case& c : cases) {
        form.rbSlowChange(c.tag);
        setTones({{20, c.duration}});
        // The window stays responsive: never more than one 30 ms slice between two looks
        // at the events.
        std::uint32_t last = platform.tickCount(), longestGap = 0;
        platform.onProcessEvents = [&] {
            longestGap = std::max(longestGap, platform.tickCount() - last);
            last = platform.tickCount();
        };
        EXPECT_EQ(playToEnd(), c.ms) << c.tag << " " << int(c.duration);
        EXPECT_LE(longestGap, 30u);
    }
}

TEST_F(Playback, TonesKeepTheirScheduleAndALongHoldUpStartsItAfresh) {
    // Handlers that keep the UI thread busy hold up the run: the first look at events
    // after holdUpAt (the waits look every 30 ms from each tone's start) takes holdUp ms.
    struct Case {
        const char* what;
        std::initializer_list<Tone> tones;
        std::uint32_t progressCost;
        std::uint32_t holdUpAt, holdUp;
        std::vector<std::uint32_t> onsets;
        std::uint32_t end;  // when the run is over, from its start
    };
    const std::initializer_list<Tone> fourShort = {{14, 2}, {16, 2}, {18, 2}, {19, 2}};
    const Case cases[] = {
        // 4 ms of work after every tone: each onset is that late, but it never adds up.
        {"work between tones", kFourTones, 4, 0, 0, {0, 504, 1004, 1504}, 2012},
        // Busy 920..1070: the third tone begins 70 ms late, the fourth on time.
        {"held up a little", kFourTones, 0, 900, 150, {0, 500, 1070, 1500}, 2000},
        // 125 ms tones, busy 155..355: 105 ms late, made up 62 then 43 ms, back on time
        // at 500.
        {"made up half a tone at a time", fourShort, 0, 130, 200, {0, 125, 355, 418}, 500},
        // Busy 920..1520: the rest follows from there at full length.
        {"held up long", kFourTones, 0, 900, 600, {0, 500, 1520, 2020}, 2520},
    };
    for (const Case& c : cases) {
        setTones(c.tones);
        view.soundedAt.clear();
        view.progressCostMSec = c.progressCost;
        if (c.holdUp) at(c.holdUpAt, [&] { platform.advance(c.holdUp); });
        EXPECT_EQ(playToEnd(), c.end) << c.what;
        ASSERT_EQ(view.soundedAt.size(), 4u) << c.what;
        std::vector<std::uint32_t> onsets;
        for (std::uint32_t t : view.soundedAt) onsets.push_back(t - view.soundedAt.front());
        EXPECT_EQ(onsets, c.onsets) << c.what;
    }
}

TEST_F(Playback, WaitOfZeroReturnsAtOnceAndAWaitServesHandedOverWork) {
    const std::uint32_t start = platform.tickCount();
    int ran = 0;
    platform.startUiTask([&] { ++ran; });
    form.Delay_MSec(0);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(platform.tickCount(), start);
    form.Delay_MSec(45);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(platform.tickCount() - start, 45u);
}

TEST_F(Playback, ProgressFollowsTheToneAndIsZeroAfterACompleteRun) {
    setTones(kFourTones);
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(view.progress, (std::vector<double>{0, 0, 25, 50, 75, 0}));
    EXPECT_FALSE(form.FDoReplayMusic);
    EXPECT_FALSE(form.PlaybackRunning());
}

TEST_F(Playback, KeysSoundAndGetTheirColourBackAfterEachTone) {
    setTones({{14, 16}, {40, 8}});  // 1000 ms: sounds 880 ms, silent for the rest
    form.FKeyButtons[26]->Color = Colors::WhiteHover;  // e.g. under the mouse
    at(10, [&] {
        EXPECT_EQ(view.keyColors[0], Colors::Sounding);
        EXPECT_TRUE(platform.lastPlayer->playing);
    });
    at(900, [&] { EXPECT_FALSE(platform.lastPlayer->playing); });
    at(1010, [&] { EXPECT_EQ(view.keyColors[26], Colors::Sounding); });
    playToEnd();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 26}));
    EXPECT_EQ(view.keyColors[0], Colors::White);
    EXPECT_EQ(view.keyColors[26], Colors::WhiteHover);
    const auto& calls = platform.lastPlayer->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setCurrentTime 1000000"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setCurrentTime 261000000"), calls.end());
}

TEST_F(Playback, StopDuringTheSecondToneKeepsItsProgressAndTheNextRunStartsOver) {
    setTones(kFourTones);
    at(600, [&] { form.sbPlayMusicClick(); });
    EXPECT_EQ(playToEnd(), 1000u);  // the second tone is played out in full
    EXPECT_EQ(view.progress, (std::vector<double>{0, 0, 25}));
    EXPECT_FALSE(form.FDoReplayMusic);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2}));

    view.progress.clear();
    view.colorLog.clear();
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(view.progress.front(), 0);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2, 4, 5}));
}

TEST_F(Playback, TempoChangeAppliesFromTheNextTone) {
    setTones({{14, 8}, {15, 8}, {16, 8}});
    at(100, [&] {
        form.rbSlowChange(1);
        form.rbSlowChange(2);
    });
    EXPECT_EQ(playToEnd(), 500u + 200u + 200u);
}

TEST_F(Playback, RunSwitchesRecordingOffAndRecordsNothing) {
    form.sbRecordClick();
    ASSERT_EQ(view.icons.value("sbRecord"), 12);
    setTones({{14, 2}, {15, 2}});
    playToEnd();
    EXPECT_FALSE(form.DoRecording());
    EXPECT_EQ(view.icons.value("sbRecord"), 11);
    EXPECT_EQ(tones().size(), 2u);
}

TEST_F(Playback, EmptyListLeavesEverythingIdle) {
    EXPECT_EQ(playToEnd(), 0u);
    EXPECT_FALSE(form.FDoReplayMusic);
    EXPECT_FALSE(form.PlaybackRunning());
    EXPECT_EQ(view.progress.back(), 0);
    EXPECT_TRUE(soundedKeys().empty());
}

TEST_F(Playback, ToneOutsideTheKeysIsARestThatTouchesNothing) {
    setTones({{0, 1}, {13, 1}, {62, 1}, {89, 1}, {255, 1}, {14, 1}});
    EXPECT_EQ(playToEnd(), 6u * 62u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    for (const auto& c : view.colorLog) EXPECT_EQ(c.keyId, 0);
    EXPECT_EQ(std::count(platform.lastPlayer->calls.begin(), platform.lastPlayer->calls.end(), "play"), 1);
    EXPECT_EQ(view.progress.back(), 0);
}

TEST_F(Playback, ListChangedDuringAWaitIsNeverReadPastItsEnd) {
    struct Case {
        const char* what;
        std::function<void(TonesFixture&)> change;
        std::vector<int> sounded;
    };
    const Case cases[] = {
        {"cleared with OK",
         [](TonesFixture& f) {
             f.platform.confirmAnswers = {true};
             f.form.sbClearClick();
         },
         {0, 2}},
        {"recording on, clear confirmed",
         [](TonesFixture& f) {
             f.platform.confirmAnswers = {true};
             f.form.sbRecordClick();
         },
         {0, 2}},
        {"replaced by one tone", [](TonesFixture& f) { *f.form.FMusicTones = {{30, 8}}; }, {0, 2}},
        {"replaced by three", [](TonesFixture& f) { *f.form.FMusicTones = {{30, 8}, {31, 8}, {32, 8}}; },
         {0, 2, 18}},
        {"grown", [](TonesFixture& f) { f.form.FMusicTones->push_back({40, 8}); }, {0, 2, 4, 5, 26}},
    };
    for (const Case& c : cases) {
        form.FDoRecording = false;
        setTones(kFourTones);
        view.progress.clear();
        view.colorLog.clear();
        at(600, [&] { c.change(*this); });
        playToEnd();
        EXPECT_EQ(soundedKeys(), c.sounded) << c.what;
        EXPECT_FALSE(form.FDoReplayMusic) << c.what;
        EXPECT_FALSE(form.PlaybackRunning()) << c.what;
        for (double p : view.progress) EXPECT_LT(p, 100) << c.what;
        EXPECT_EQ(view.progress.back(), 0) << c.what;
    }
}

TEST_F(Playback, SecondStartDuringAWaitIsRefusedAndTheRunGoesOn) {
    setTones(kFourTones);
    at(600, [&] {
        form.sbPlayMusicClick();  // stop ...
        form.sbPlayMusicClick();  // ... and start again within the same tone
    });
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(platform.pendingTasks(), 0u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(view.progress, (std::vector<double>{0, 0, 25, 50, 75, 0}));
}

TEST_F(Playback, StartAskedTwiceBeforeTheRunBeginsPlaysOnce) {
    setTones({{14, 8}});
    form.sbPlayMusicClick();
    form.sbPlayMusicClick();
    form.sbPlayMusicClick();
    EXPECT_EQ(platform.pendingTasks(), 1u);
    platform.processEvents();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    EXPECT_FALSE(form.PlaybackRunning());
}

TEST_F(Playback, ClosingTheWindowEndsTheRunAfterItsCurrentTone) {
    setTones(kFourTones);
    bool runningAtClose = false;
    at(600, [&] {
        runningAtClose = form.PlaybackRunning();
        bool canClose = true;
        form.FormCloseQuery(canClose);
    });
    EXPECT_EQ(playToEnd(), 1000u);
    EXPECT_TRUE(runningAtClose);
    EXPECT_FALSE(form.PlaybackRunning());
    EXPECT_EQ(view.progress.back(), 25);
}
