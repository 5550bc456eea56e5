// Note timing, positions in the recording and the colours a key shows around a note.
#include "PianoFixture.h"
#include "app/notes/NoteEngine.h"

namespace {

constexpr Argb kRed = Colors::Sounding, kWhite = Colors::White, kGrey = Colors::WhiteHover;
constexpr Argb kBlack = Colors::Black, kDarkGrey = Colors::BlackHover;

// The note engine alone on a virtual clock, with the recording loaded, so a strike can
// ask for any length and the tone timer is the clock's only timer.
class NoteEngineTest : public ::testing::Test {
protected:
    NoteEngineTest() {
        notes.start(QStringLiteral("/notes/48_Notes.mp3"));
        player.calls.clear();
    }
    Timer& toneTimer() { return *clock.timers().at(0); }

    FakeClock clock;
    FakeProgramView view;
    FakeMediaPlayer player;
    NoteEngine notes{view, clock, player};
};

using NoteSoundTest = PianoTest;

}  // namespace

TEST_F(NoteEngineTest, ToneTimerRunsForTheNoteButNeverPast880) {
    ASSERT_EQ(clock.timers().size(), 1u);
    EXPECT_FALSE(toneTimer().enabled());  // as designed: idle, 200 ms, until a note starts
    EXPECT_EQ(toneTimer().interval(), 200u);
    const struct { int ms; std::uint32_t interval; } cases[] = {
        {1000, 880}, {881, 880}, {880, 880}, {200, 200}, {1, 1}};
    for (const auto& c : cases) {
        notes.strike(3, c.ms);
        clock.processEvents();
        EXPECT_EQ(toneTimer().interval(), c.interval) << c.ms;
        EXPECT_TRUE(toneTimer().enabled()) << c.ms;
        // The note sounds until the timer ends it, then the timer rests.
        clock.advance(c.interval - 1);
        EXPECT_TRUE(player.playing) << c.ms;
        clock.advance(1);
        EXPECT_FALSE(player.playing) << c.ms;
        EXPECT_FALSE(toneTimer().enabled()) << c.ms;
    }
}

TEST_F(NoteEngineTest, EachKeyPlaysFromItsOwnSecondOfTheRecording) {
    const struct { int key; MediaTime start; } cases[] = {
        {0, 1'000'000}, {14, 141'000'000}, {47, 471'000'000}};
    for (const auto& c : cases) {
        player.calls.clear();
        notes.strike(c.key, 1000);
        clock.processEvents();
        EXPECT_EQ(player.calls, (std::vector<std::string>{"setCurrentTime " + std::to_string(c.start), "play"}));
    }
}

// The note starts only once the UI thread takes up the posted start, after the caller;
// whoever listens to strikes hears of it at once.
TEST_F(NoteEngineTest, StrikeReturnsBeforeTheNoteStarts) {
    std::vector<std::pair<int, int>> heard;
    notes.setStrikeListener([&](int keyId, int ms) { heard.push_back({keyId, ms}); });
    notes.strike(21, 1000);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{21, 1000}}));
    EXPECT_EQ(notes.activeKey(), 21);
    EXPECT_EQ(clock.pendingPosts(), 1u);
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(notes.keyColor(21), kWhite);
    EXPECT_TRUE(view.colorLog.empty());
    clock.processEvents();
    EXPECT_EQ(player.soundedKeys(), (std::vector<int>{21}));
    EXPECT_EQ(notes.keyColor(21), kRed);
    EXPECT_EQ(view.keyColors[21], kRed);
}

TEST_F(NoteEngineTest, StopRestoresTheSameColourAgain) {
    notes.strike(47, 1000);
    clock.runFor(880);
    EXPECT_EQ(view.colorLog.size(), 2u);
    EXPECT_EQ(view.keyColors[47], kWhite);
    // The sounding key is remembered: a later stop gives it the same colour again.
    notes.stop();
    ASSERT_EQ(view.colorLog.size(), 3u);
    EXPECT_EQ(view.colorLog[0].color, kRed);
    EXPECT_EQ(view.colorLog[1].color, kWhite);
    EXPECT_EQ(view.colorLog[2].keyId, 47);
    EXPECT_EQ(view.colorLog[2].color, kWhite);
}

// A key id outside the keyboard neither colours a key nor plays from outside the
// recording; its note still ends on the timer.
TEST_F(NoteEngineTest, NoKeyOutsideTheKeyboardIsTouched) {
    for (int keyId : {-1, -14, 48, 75}) {
        notes.strike(keyId, 500);
        clock.processEvents();
        EXPECT_EQ(player.soundedKeys(), std::vector<int>{}) << keyId;
        EXPECT_TRUE(view.colorLog.empty()) << keyId;
        clock.advance(500);
        EXPECT_FALSE(toneTimer().enabled()) << keyId;
        EXPECT_TRUE(view.colorLog.empty()) << keyId;
    }
}

TEST_F(NoteSoundTest, MouseStrikeHoversRedThenHoverAgainThenBase) {
    start();
    keys().mouseEnter(21);
    keys().mouseDown(21);
    keys().mouseUp(21);  // releasing does not shorten the note
    clock.processEvents();
    clock.advance(879);
    EXPECT_EQ(program.keyColors[21], kRed);
    EXPECT_TRUE(player->playing);
    clock.advance(1);
    EXPECT_EQ(program.keyColors[21], kGrey);  // the mouse is still over it
    EXPECT_FALSE(player->playing);
    keys().mouseLeave(21);
    EXPECT_EQ(colorsOf(21), (std::vector<Argb>{kGrey, kRed, kGrey, kWhite}));

    // A black key the same way, with its own colours.
    keys().mouseEnter(22);
    keys().mouseDown(22);
    clock.runFor(880);
    keys().mouseLeave(22);
    EXPECT_EQ(colorsOf(22), (std::vector<Argb>{kDarkGrey, kRed, kDarkGrey, kBlack}));
}

TEST_F(NoteSoundTest, LeavingASoundingKeyTurnsItBaseAndTheTimerRestoresNothing) {
    start();
    keys().mouseEnter(0);
    keys().mouseDown(0);
    clock.processEvents();
    keys().mouseLeave(0);
    clock.advance(880);
    EXPECT_FALSE(player->playing);  // the note still stops on its timer
    EXPECT_EQ(colorsOf(0), (std::vector<Argb>{kGrey, kRed, kWhite}));
}

// The mouse leaves between the strike and the start: no key is coloured or indexed from
// the -1 index, the note itself still sounds and stops.
TEST_F(NoteSoundTest, StartAfterTheMouseLeftColoursNoKey) {
    start();
    keys().mouseEnter(5);
    keys().mouseDown(5);
    keys().mouseLeave(5);
    EXPECT_EQ(sounded(), (std::vector<int>{5}));
    clock.advance(880);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(colorsOf(5), (std::vector<Argb>{kGrey, kWhite}));
    EXPECT_EQ(program.colorLog.size(), 2u);
}

TEST_F(NoteSoundTest, SecondLetterCutsTheFirstAndOnlyItsKeyIsRestored) {
    start();
    keys().letterReleased(QChar('a'));
    clock.processEvents();
    clock.advance(300);
    keys().letterReleased(QChar('d'));
    clock.processEvents();
    // The player jumped straight to the second note; the timer runs for it alone.
    EXPECT_EQ(sounded(), (std::vector<int>{12, 16}));
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(program.keyColors[12], kWhite);  // its note was cut: no longer red
    clock.advance(879);
    EXPECT_EQ(program.keyColors[16], kRed);
    clock.advance(1);
    EXPECT_EQ(program.keyColors[16], kWhite);
    // The timer fired once and rests: nothing is coloured any more.
    const std::size_t changes = program.colorLog.size();
    clock.advance(2000);
    EXPECT_EQ(program.colorLog.size(), changes);
    EXPECT_EQ(colorsOf(12), (std::vector<Argb>{kRed, kWhite}));
}

// Two letters struck before the UI thread starts either note: each start colours its own
// key, the second gives the first its colour back, and no key is left red.
TEST_F(NoteSoundTest, TwoQueuedStartsLeaveNoKeyRed) {
    start();
    keys().letterReleased(QChar('d'));
    keys().letterReleased(QChar('f'));
    EXPECT_EQ(sounded(), (std::vector<int>{16, 17}));
    EXPECT_EQ(program.keyColors[16], kWhite);
    EXPECT_EQ(program.keyColors[17], kRed);
    clock.advance(880);
    for (int keyId : {16, 17}) EXPECT_EQ(program.keyColors[std::size_t(keyId)], kWhite) << keyId;
    EXPECT_EQ(colorsOf(16), (std::vector<Argb>{kRed, kWhite}));
}
