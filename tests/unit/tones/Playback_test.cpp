// Playback of the tone list: tempo, the run's schedule and waits, progress, colours, and
// what the run does when the list, the buttons or the window change under it.
#include <algorithm>
#include <optional>

#include "TonesFixture.h"
#include "app/notes/NoteEngine.h"

namespace {

using PlaybackTest = TonesTest;

// Four tones of 8 counts: 500 ms each at N.
const std::initializer_list<Tone> kFourTones = {{14, 8}, {16, 8}, {18, 8}, {19, 8}};

// The Program page, also noting the virtual tick at which each key turned to the sounding
// colour, and letting a test make the progress bar cost time (work between two tones).
class TimedProgramView : public FakeProgramView {
public:
    explicit TimedProgramView(FakeClock& clock) : m_clock(clock) {}
    void setKeyColor(int keyId, Argb color) override {
        FakeProgramView::setKeyColor(keyId, color);
        if (color == Colors::Sounding) soundedAt.push_back(m_clock.tickCount());
    }
    void setProgress(double value) override {
        FakeProgramView::setProgress(value);
        if (progressCostMSec) m_clock.advance(progressCostMSec);
    }
    std::vector<std::uint32_t> soundedAt;
    std::uint32_t progressCostMSec = 0;

private:
    FakeClock& m_clock;
};

// The playback run with the parts it plays through, on the timed page: the schedule is
// measured where the notes turn red, and the work between tones can be given a cost.
class PlaybackSchedule : public ::testing::Test {
protected:
    PlaybackSchedule() {
        clock.onProcessEvents = [this] { actions.runDue(); };
        notes.start(QStringLiteral("/notes/48_Notes.mp3"));
    }

    std::uint32_t playToEnd() {
        const std::uint32_t begin = clock.tickCount();
        playback.togglePlay();
        clock.processEvents();
        return clock.tickCount() - begin;
    }

    FakeClock clock;
    ScheduledActions actions{clock};
    FakeDialogs dialogs;
    FakeMediaPlayer player;
    TimedProgramView view{clock};
    Tempo tempo;
    NoteEngine notes{view, clock, player};
    Recorder recorder{view, clock, dialogs, notes, tempo};
    Playback playback{view, clock, notes, recorder, tempo};
};

}  // namespace

TEST_F(PlaybackTest, TempoButtonsSetTheFactorAndOthersChangeNothing) {
    EXPECT_EQ(piano.tempo().factor(), 25);
    // Selecting F: N reports its deselection first, F its selection last.
    playback().chooseTempo(1);
    playback().chooseTempo(2);
    EXPECT_EQ(piano.tempo().factor(), 10);
    playback().chooseTempo(0);
    EXPECT_EQ(piano.tempo().factor(), 50);
    playback().chooseTempo(3);
    playback().chooseTempo(-1);
    EXPECT_EQ(piano.tempo().factor(), 50);
}

TEST_F(PlaybackTest, EachToneWaitsItsCountsAtTheTempoWithoutOvershoot) {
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
        playback().chooseTempo(c.tag);
        setTones({{20, c.duration}});
        // The window stays responsive: never more than one 30 ms slice between two looks
        // at the events.
        std::uint32_t last = clock.tickCount(), longestGap = 0;
        clock.onProcessEvents = [&] {
            longestGap = std::max(longestGap, clock.tickCount() - last);
            last = clock.tickCount();
        };
        EXPECT_EQ(playToEnd(), c.ms) << c.tag << " " << int(c.duration);
        EXPECT_LE(longestGap, 30u);
    }
}

TEST_F(PlaybackSchedule, TonesKeepTheirScheduleAndALongHoldUpStartsItAfresh) {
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
        recorder.tones() = c.tones;
        view.soundedAt.clear();
        view.progressCostMSec = c.progressCost;
        if (c.holdUp) actions.at(c.holdUpAt, [&] { clock.advance(c.holdUp); });
        EXPECT_EQ(playToEnd(), c.end) << c.what;
        ASSERT_EQ(view.soundedAt.size(), 4u) << c.what;
        std::vector<std::uint32_t> onsets;
        for (std::uint32_t t : view.soundedAt) onsets.push_back(t - view.soundedAt.front());
        EXPECT_EQ(onsets, c.onsets) << c.what;
    }
}

// A tone of no length does not look at events at all; any other wait serves the work
// posted to the UI thread while it lasts.
TEST_F(PlaybackTest, ZeroWaitReturnsAtOnceAndAWaitServesPostedWork) {
    struct Case {
        const char* what;
        std::initializer_list<Tone> tones;
        std::uint32_t ms;
        bool servedDuringRun;
    };
    const Case cases[] = {
        {"rests of no length", {{0, 0}, {0, 0}}, 0, false},
        {"one rest of a count", {{0, 1}}, 62, true},
    };
    for (const Case& c : cases) {
        setTones(c.tones);
        std::optional<bool> servedDuringRun;
        const std::uint32_t begin = clock.tickCount();
        playback().togglePlay();
        clock.post([&] { servedDuringRun = playback().running(); });
        clock.processEvents();
        EXPECT_EQ(clock.tickCount() - begin, c.ms) << c.what;
        EXPECT_EQ(servedDuringRun, c.servedDuringRun) << c.what;
        EXPECT_FALSE(playback().playing()) << c.what;
    }
}

TEST_F(PlaybackTest, ProgressFollowsTheToneAndIsZeroAfterACompleteRun) {
    setTones(kFourTones);
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(program.progress, (std::vector<double>{0, 0, 25, 50, 75, 0}));
    EXPECT_FALSE(playback().playing());
    EXPECT_FALSE(playback().running());
}

TEST_F(PlaybackTest, KeysSoundAndGetTheirColourBackAfterEachTone) {
    setTones({{14, 16}, {40, 8}});  // 1000 ms: sounds 880 ms, silent for the rest
    keys().mouseEnter(26);          // the mouse rests on the second key
    at(10, [&] {
        EXPECT_EQ(program.keyColors[0], Colors::Sounding);
        EXPECT_TRUE(player->playing);
        EXPECT_TRUE(playback().running());
    });
    at(900, [&] { EXPECT_FALSE(player->playing); });
    at(1010, [&] { EXPECT_EQ(program.keyColors[26], Colors::Sounding); });
    playToEnd();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 26}));
    EXPECT_EQ(program.keyColors[0], Colors::White);
    EXPECT_EQ(program.keyColors[26], Colors::WhiteHover);
    EXPECT_EQ(player->soundedKeys(), (std::vector<int>{0, 26}));
}

TEST_F(PlaybackTest, StopDuringTheSecondToneKeepsItsProgressAndTheNextRunStartsOver) {
    setTones(kFourTones);
    at(600, [&] { playback().togglePlay(); });
    EXPECT_EQ(playToEnd(), 1000u);  // the second tone is played out in full
    EXPECT_EQ(program.progress, (std::vector<double>{0, 0, 25}));
    EXPECT_FALSE(playback().playing());
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2}));

    program.progress.clear();
    program.colorLog.clear();
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(program.progress.front(), 0);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2, 4, 5}));
}

TEST_F(PlaybackTest, TempoChangeAppliesFromTheNextTone) {
    setTones({{14, 8}, {15, 8}, {16, 8}});
    at(100, [&] {
        playback().chooseTempo(1);
        playback().chooseTempo(2);
    });
    EXPECT_EQ(playToEnd(), 500u + 200u + 200u);
}

TEST_F(PlaybackTest, RunSwitchesRecordingOffAndRecordsNothing) {
    recorder().toggleRecording();
    ASSERT_TRUE(program.recordingShown);
    setTones({{14, 2}, {15, 2}});
    playToEnd();
    EXPECT_FALSE(recorder().recording());
    EXPECT_FALSE(program.recordingShown);
    EXPECT_EQ(tones(), (ToneList{{14, 2}, {15, 2}}));
}

TEST_F(PlaybackTest, EmptyListLeavesEverythingIdle) {
    EXPECT_EQ(playToEnd(), 0u);
    EXPECT_FALSE(playback().playing());
    EXPECT_FALSE(playback().running());
    EXPECT_EQ(program.progress.back(), 0);
    EXPECT_TRUE(soundedKeys().empty());
}

TEST_F(PlaybackTest, ToneOutsideTheKeysIsARestThatTouchesNothing) {
    setTones({{0, 1}, {13, 1}, {62, 1}, {89, 1}, {255, 1}, {14, 1}});
    EXPECT_EQ(playToEnd(), 6u * 62u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    for (const auto& c : program.colorLog) EXPECT_EQ(c.keyId, 0);
    EXPECT_EQ(std::count(player->calls.begin(), player->calls.end(), "play"), 1);
    EXPECT_EQ(program.progress.back(), 0);
}

TEST_F(PlaybackTest, ListChangedDuringAWaitIsNeverReadPastItsEnd) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> sounded;
    };
    const Case cases[] = {
        {"cleared with OK",
         [this] {
             dialogs.confirmAnswers = {true};
             recorder().askClear();
         },
         {0, 2}},
        {"recording on, clear confirmed",
         [this] {
             dialogs.confirmAnswers = {true};
             recorder().toggleRecording();
         },
         {0, 2}},
        {"replaced by one tone", [this] { tones() = {{30, 8}}; }, {0, 2}},
        {"replaced by three", [this] { tones() = {{30, 8}, {31, 8}, {32, 8}}; }, {0, 2, 18}},
        {"grown", [this] { tones().push_back({40, 8}); }, {0, 2, 4, 5, 26}},
    };
    for (const Case& c : cases) {
        recorder().endQuietly();
        setTones(kFourTones);
        program.progress.clear();
        program.colorLog.clear();
        at(600, c.change);
        playToEnd();
        EXPECT_EQ(soundedKeys(), c.sounded) << c.what;
        EXPECT_FALSE(playback().playing()) << c.what;
        EXPECT_FALSE(playback().running()) << c.what;
        for (double p : program.progress) EXPECT_LT(p, 100) << c.what;
        EXPECT_EQ(program.progress.back(), 0) << c.what;
    }
}

TEST_F(PlaybackTest, SecondStartDuringAWaitIsRefusedAndTheRunGoesOn) {
    setTones(kFourTones);
    at(600, [&] {
        playback().togglePlay();  // stop ...
        playback().togglePlay();  // ... and start again within the same tone
    });
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(clock.pendingPosts(), 0u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(program.progress, (std::vector<double>{0, 0, 25, 50, 75, 0}));
}

TEST_F(PlaybackTest, StartAskedTwiceBeforeTheRunBeginsPlaysOnce) {
    setTones({{14, 8}});
    playback().togglePlay();
    playback().togglePlay();
    playback().togglePlay();
    EXPECT_EQ(clock.pendingPosts(), 1u);
    clock.processEvents();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    EXPECT_FALSE(playback().running());
}

TEST_F(PlaybackTest, ClosingTheWindowEndsTheRunAfterItsCurrentTone) {
    setTones(kFourTones);
    bool runningAtClose = false;
    at(600, [&] {
        runningAtClose = playback().running();
        piano.closeRequested();
    });
    EXPECT_EQ(playToEnd(), 1000u);
    EXPECT_TRUE(runningAtClose);
    EXPECT_FALSE(playback().running());
    EXPECT_EQ(program.progress.back(), 25);
}
