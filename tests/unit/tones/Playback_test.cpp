// Playback of the tone list: tempo, the run's schedule on the audio clock and the lights
// that follow it, progress, colours, and what the run does when the list, the buttons or
// the window change under it.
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

// Frames of the audio clock in ms of virtual time.
constexpr std::int64_t frames(std::int64_t ms) { return ms * 441 / 10; }

// The playback run with the parts it plays through, on the timed page: the sound's
// schedule is read from the notes handed to the player, the lights' where the keys turn
// red, and the work between tones can be given a cost.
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
        for (int ms = 0; ms < 600000 && playback.running(); ++ms) clock.runFor(1);
        return clock.tickCount() - begin;
    }

    // Start frames of the notes handed to the player, from the first.
    std::vector<std::int64_t> noteStarts() const {
        std::vector<std::int64_t> starts;
        for (const auto& n : player.scheduled) starts.push_back(n.start - player.scheduled.front().start);
        return starts;
    }
    // Ticks at which the keys lit, from the first.
    std::vector<std::uint32_t> lights() const {
        std::vector<std::uint32_t> onsets;
        for (std::uint32_t t : view.soundedAt) onsets.push_back(t - view.soundedAt.front());
        return onsets;
    }

    FakeClock clock;
    ScheduledActions actions{clock};
    FakeDialogs dialogs;
    FakeMediaPlayer player;
    TimedProgramView view{clock};
    Tempo tempo;
    NoteEngine notes{view, clock, player};
    Recorder recorder{view, clock, dialogs, notes, tempo};
    Playback playback{view, clock, dialogs, notes, player, recorder, tempo};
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

TEST_F(PlaybackTest, EachToneLastsItsCountsAtTheTempo) {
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
        player->scheduled.clear();
        EXPECT_EQ(playToEnd(), c.ms) << c.tag << " " << int(c.duration);
        // The note is handed over whole, never longer than the recording holds it.
        ASSERT_EQ(player->scheduled.size(), 1u);
        EXPECT_EQ(player->scheduled[0].length, frames(std::min<std::uint32_t>(c.ms, 880))) << c.ms;
        EXPECT_EQ(player->scheduled[0].keyId(), 6);
    }
}

// The sound keeps its schedule on the audio clock whatever holds up the UI thread; the keys
// light as the UI thread gets to them. A hold-up longer than the notes handed over ahead
// starts the schedule afresh from where the UI thread is.
TEST_F(PlaybackSchedule, NotesKeepTheirFramesWhenTheUiThreadIsHeldUp) {
    struct Case {
        const char* what;
        std::initializer_list<Tone> tones;
        std::uint32_t progressCost;
        std::uint32_t holdUpAt, holdUp;
        std::vector<std::int64_t> sound;  // ms
        std::vector<std::uint32_t> lights;
        std::uint32_t end;  // when the run is over, from its start
    };
    const std::initializer_list<Tone> fourShort = {{14, 2}, {16, 2}, {18, 2}, {19, 2}};
    const Case cases[] = {
        // 4 ms of work after every tone: the lights are that late, but it never adds up.
        {"work between tones", kFourTones, 4, 0, 0, {0, 500, 1000, 1500}, {0, 504, 1004, 1504}, 2012},
        {"held up a little", kFourTones, 0, 900, 170, {0, 500, 1000, 1500}, {0, 500, 1070, 1500}, 2000},
        // 125 ms tones, busy from 130 to 330: two tones lie in the stretch.
        {"short tones", fourShort, 0, 130, 200, {0, 125, 250, 375}, {0, 125, 330, 375}, 500},
        // Busy from 900 to 1700: the fourth tone was not handed over yet and begins when
        // the UI thread is back, at full length.
        {"held up long", kFourTones, 0, 900, 800, {0, 500, 1000, 1700}, {0, 500, 1700, 1700}, 2200},
    };
    for (const Case& c : cases) {
        recorder.tones() = c.tones;
        player.scheduled.clear();
        view.soundedAt.clear();
        view.progressCostMSec = c.progressCost;
        if (c.holdUp) actions.at(c.holdUpAt, [&] { clock.hold(c.holdUp); });
        EXPECT_EQ(playToEnd(), c.end) << c.what;
        std::vector<std::int64_t> sound;
        for (std::int64_t ms : c.sound) sound.push_back(frames(ms));
        EXPECT_EQ(noteStarts(), sound) << c.what;
        EXPECT_EQ(lights(), c.lights) << c.what;
    }
}

// An output that wakes up takes a moment before its clock runs: the keys light when the
// notes are heard, not by the UI thread's clock.
TEST_F(PlaybackSchedule, LightsFollowTheAudioClock) {
    const std::uint32_t begin = clock.tickCount() + 1;
    player.audioClockSource = [&] {
        const std::int64_t since = std::int64_t(clock.tickCount()) - begin - 30;
        return since > 0 ? frames(since) : 0;
    };
    recorder.tones() = kFourTones;
    playToEnd();
    // The first lights at once (the output's clock still stands); the others when the
    // audio clock, 30 ms behind, reaches them (a tick later at most, for rounding).
    const std::vector<std::uint32_t> heard = {0, 531, 1031, 1531};
    ASSERT_EQ(lights().size(), heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_GE(lights()[i], heard[i]) << i;
        EXPECT_LE(lights()[i], heard[i] + 1) << i;
    }
    EXPECT_EQ(noteStarts(), (std::vector<std::int64_t>{0, frames(500), frames(1000), frames(1500)}));
}

// A run never keeps the UI thread: work posted while it plays is served while it plays.
TEST_F(PlaybackTest, RunServesPostedWorkAndRestsOfNoLengthEndAtOnce) {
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
        clock.processEvents();  // the run begins
        clock.post([&] { servedDuringRun = playback().running(); });
        runWhilePlaying();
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

TEST_F(PlaybackTest, PlayButtonShowsPauseWhileAMelodyPlays) {
    setTones(kFourTones);
    EXPECT_FALSE(program.playingShown);
    at(100, [&] { EXPECT_TRUE(program.playingShown); });
    at(600, [&] { playback().togglePlay(); });
    // Asked to stop: it shows play again at once, while the current tone plays out.
    at(601, [&] { EXPECT_FALSE(program.playingShown); });
    playToEnd();
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_FALSE(program.playingShown);
}

TEST_F(PlaybackTest, KeysLightWhileTheirNotesSoundAndGetTheirColourBack) {
    setTones({{14, 16}, {40, 8}});  // 1000 ms: sounds 880 ms, silent for the rest
    keys().mouseEnter(26);          // the mouse rests on the second key
    at(10, [&] {
        EXPECT_EQ(program.keyColors[0], Colors::Sounding);
        EXPECT_TRUE(playback().running());
    });
    at(900, [&] { EXPECT_EQ(program.keyColors[0], Colors::White); });
    at(1010, [&] { EXPECT_EQ(program.keyColors[26], Colors::Sounding); });
    playToEnd();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 26}));
    EXPECT_EQ(program.keyColors[0], Colors::White);
    EXPECT_EQ(program.keyColors[26], Colors::WhiteHover);
    // The notes were scheduled, never started or stopped by hand: the player's own
    // play and stop belong to struck keys.
    ASSERT_EQ(player->scheduled.size(), 2u);
    EXPECT_EQ(player->scheduled[0].keyId(), 0);
    EXPECT_EQ(player->scheduled[0].length, frames(880));
    EXPECT_EQ(player->scheduled[1].keyId(), 26);
    EXPECT_EQ(player->scheduled[1].start - player->scheduled[0].start, frames(1000));
    EXPECT_EQ(std::count(player->calls.begin(), player->calls.end(), "play"), 0);
}

TEST_F(PlaybackTest, StopDuringTheSecondToneKeepsItsProgressAndTheNextRunStartsOver) {
    setTones(kFourTones);
    at(600, [&] { playback().togglePlay(); });
    EXPECT_EQ(playToEnd(), 1000u);  // the second tone is played out in full
    EXPECT_EQ(program.progress, (std::vector<double>{0, 0, 25}));
    EXPECT_FALSE(playback().playing());
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2}));
    // What was handed over beyond it was taken back.
    ASSERT_EQ(player->scheduled.size(), 2u);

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
    ASSERT_EQ(player->scheduled.size(), 3u);
    EXPECT_EQ(player->scheduled[1].start - player->scheduled[0].start, frames(500));
    EXPECT_EQ(player->scheduled[2].start - player->scheduled[1].start, frames(200));
    EXPECT_EQ(player->scheduled[1].length, frames(200));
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

TEST_F(PlaybackTest, EmptyListSaysSoAndStartsNothing) {
    EXPECT_EQ(playToEnd(), 0u);
    EXPECT_FALSE(playback().playing());
    EXPECT_FALSE(playback().running());
    EXPECT_FALSE(program.playingShown);
    EXPECT_TRUE(program.progress.empty());
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "There are no tones to play.");
    EXPECT_TRUE(soundedKeys().empty());
}

TEST_F(PlaybackTest, ToneOutsideTheKeysIsARestThatTouchesNothing) {
    setTones({{0, 1}, {13, 1}, {62, 1}, {89, 1}, {255, 1}, {14, 1}});
    EXPECT_EQ(playToEnd(), 6u * 62u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    for (const auto& c : program.colorLog) EXPECT_EQ(c.keyId, 0);
    ASSERT_EQ(player->scheduled.size(), 1u);
    EXPECT_EQ(player->scheduled[0].keyId(), 0);
    EXPECT_EQ(program.progress.back(), 0);
}

TEST_F(PlaybackTest, ListChangedDuringAToneIsNeverReadPastItsEnd) {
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
        player->scheduled.clear();
        at(600, c.change);
        playToEnd();
        EXPECT_EQ(soundedKeys(), c.sounded) << c.what;
        // What the player was left to sound is what lit.
        std::vector<int> scheduled;
        for (const auto& n : player->scheduled) scheduled.push_back(n.keyId());
        EXPECT_EQ(scheduled, c.sounded) << c.what;
        EXPECT_FALSE(playback().playing()) << c.what;
        EXPECT_FALSE(playback().running()) << c.what;
        for (double p : program.progress) EXPECT_LT(p, 100) << c.what;
        EXPECT_EQ(program.progress.back(), 0) << c.what;
    }
}

TEST_F(PlaybackTest, StopAndStartAgainWithinAToneCarriesOn) {
    setTones(kFourTones);
    at(600, [&] {
        playback().togglePlay();  // stop ...
        playback().togglePlay();  // ... and start again within the same tone
    });
    EXPECT_EQ(playToEnd(), 2000u);
    EXPECT_EQ(clock.pendingPosts(), 0u);
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(player->scheduled.size(), 4u);
    EXPECT_EQ(program.progress, (std::vector<double>{0, 0, 25, 50, 75, 0}));
}

TEST_F(PlaybackTest, StartAskedTwiceBeforeTheRunBeginsPlaysOnce) {
    setTones({{14, 8}});
    playback().togglePlay();
    playback().togglePlay();
    playback().togglePlay();
    EXPECT_EQ(clock.pendingPosts(), 1u);
    runWhilePlaying();
    EXPECT_EQ(soundedKeys(), (std::vector<int>{0}));
    EXPECT_FALSE(playback().running());
}

TEST_F(PlaybackTest, ClosingTheWindowEndsTheRunAtOnce) {
    setTones({{14, 8}, {16, 255}, {18, 8}});  // the second tone lasts 16 s
    at(600, [&] { piano.closeRequested(); });
    EXPECT_EQ(playToEnd(), 600u);
    EXPECT_FALSE(playback().running());
    EXPECT_FALSE(program.playingShown);
    EXPECT_EQ(program.progress.back(), 0);
    // Nothing is left to sound: the queue is dropped and the sounding note fades.
    EXPECT_NE(std::find(player->calls.begin(), player->calls.end(), "cancelScheduled 0"), player->calls.end());
    EXPECT_EQ(player->calls.back(), "stop");
}
