// Note timing, positions in the recording and the colours a key shows around a note.
#include <QFileInfo>

#include "PianoFixture.h"

namespace {
std::vector<TAlphaColor> ColorsOf(const FakeView& view, int keyId) {
    std::vector<TAlphaColor> out;
    for (const auto& change : view.colorLog)
        if (change.keyId == keyId) out.push_back(change.color);
    return out;
}
constexpr TAlphaColor kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kGrey = 0xFFA0A0A0;
constexpr TAlphaColor kBlack = 0xFF000000, kDarkGrey = 0xFF505050;
}  // namespace

TEST_F(Piano, ToneTimerRunsForTheNoteButNeverPast880) {
    start();
    const struct { int ms; std::uint32_t interval; } cases[] = {
        {1000, 880}, {881, 880}, {880, 880}, {200, 200}, {1, 1}};
    for (const auto& c : cases) {
        form.Play_Sound(3, c.ms);
        platform.processEvents();
        EXPECT_EQ(form.TimerTone->interval(), c.interval) << c.ms;
        EXPECT_TRUE(form.TimerTone->enabled());
        form.Stop_Play();
    }
}

TEST_F(Piano, EachKeyPlaysFromItsOwnSecondOfTheRecording) {
    start();
    const struct { int key; TMediaTime start, end; } cases[] = {
        {0, 1'000'000, 10'000'000}, {14, 141'000'000, 150'000'000}, {47, 471'000'000, 480'000'000}};
    for (const auto& c : cases) {
        player().calls.clear();
        form.Play_Sound(c.key, 1000);
        platform.processEvents();
        EXPECT_EQ(form.FMediaStartTime, c.start);
        EXPECT_EQ(form.FMediaEndTime, c.end);
        EXPECT_EQ(player().calls, (std::vector<std::string>{"setCurrentTime " + std::to_string(c.start), "play"}));
    }
}

// The note starts only once the UI thread takes up the hand-over, after the caller.
TEST_F(Piano, PlaySoundReturnsBeforeTheNoteStarts) {
    start();
    form.Play_Sound(21, 1000);
    EXPECT_EQ(form.FActKeyIndex, 21);
    EXPECT_EQ(form.FPriKeyIndex, -1);
    EXPECT_TRUE(player().calls.empty() || player().calls.back().rfind("setFileName", 0) == 0);
    EXPECT_EQ(form.FKeyButtons[21]->Color, kWhite);
    EXPECT_TRUE(form.FOnRunThread);
    EXPECT_EQ(sounded(), (std::vector<int>{21}));
    EXPECT_EQ(form.FPriKeyIndex, 21);
    EXPECT_EQ(form.FKeyButtons[21]->Color, kRed);
}

TEST_F(Piano, MouseStrikeHoversRedThenHoverAgainThenBase) {
    start();
    form.WhiteKeyMouseEnter(21);
    form.WhiteKeyMouseDown(21);
    form.WhiteKeyMouseUp(21);  // releasing does not shorten the note
    platform.processEvents();
    EXPECT_EQ(form.FPriButtonColor, kGrey);
    platform.advance(879);
    EXPECT_EQ(view.keyColors[21], kRed);
    EXPECT_TRUE(player().playing);
    platform.advance(1);
    EXPECT_EQ(view.keyColors[21], kGrey);  // the mouse is still over it
    EXPECT_FALSE(player().playing);
    EXPECT_FALSE(form.TimerTone->enabled());
    form.WhiteKeyMouseLeave(21);
    EXPECT_EQ(ColorsOf(view, 21), (std::vector<TAlphaColor>{kGrey, kRed, kGrey, kWhite}));

    // A black key the same way, with its own colours.
    form.BlackKeyMouseEnter(22);
    form.BlackKeyMouseDown(22);
    platform.runFor(880);
    form.BlackKeyMouseLeave(22);
    EXPECT_EQ(ColorsOf(view, 22), (std::vector<TAlphaColor>{kDarkGrey, kRed, kDarkGrey, kBlack}));
}

TEST_F(Piano, LeavingASoundingKeyTurnsItBaseAndTheTimerRestoresNothing) {
    start();
    form.WhiteKeyMouseEnter(0);
    form.WhiteKeyMouseDown(0);
    platform.processEvents();
    form.WhiteKeyMouseLeave(0);
    EXPECT_EQ(form.FActKeyIndex, -1);
    EXPECT_EQ(form.FPriKeyIndex, -1);
    platform.advance(880);
    EXPECT_FALSE(player().playing);  // the note still stops on its timer
    EXPECT_EQ(ColorsOf(view, 0), (std::vector<TAlphaColor>{kGrey, kRed, kWhite}));
}

// The mouse leaves between the strike and the start: no key is coloured or indexed from
// the -1 index, the note itself still sounds and stops.
TEST_F(Piano, StartAfterTheMouseLeftColoursNoKey) {
    start();
    form.WhiteKeyMouseEnter(5);
    form.WhiteKeyMouseDown(5);
    form.WhiteKeyMouseLeave(5);
    EXPECT_EQ(sounded(), (std::vector<int>{5}));
    platform.advance(880);
    EXPECT_EQ(ColorsOf(view, 5), (std::vector<TAlphaColor>{kGrey, kWhite}));
    EXPECT_EQ(view.colorLog.size(), 2u);
    EXPECT_EQ(form.FPriKeyIndex, -1);
}

TEST_F(Piano, SecondLetterCutsTheFirstAndOnlyItsKeyIsRestored) {
    start();
    form.FormKeyUp(QChar('a'));
    platform.processEvents();
    platform.advance(300);
    form.FormKeyUp(QChar('d'));
    platform.processEvents();
    // The player jumped straight to the second note; the timer runs for it alone.
    EXPECT_EQ(sounded(), (std::vector<int>{12, 16}));
    EXPECT_TRUE(player().playing);
    platform.advance(879);
    EXPECT_EQ(view.keyColors[16], kRed);
    platform.advance(1);
    EXPECT_EQ(view.keyColors[16], kWhite);
    EXPECT_EQ(view.keyColors[12], kRed);  // keeps the sounding colour
    EXPECT_EQ(form.TimerTone->enabled(), false);
    // Until the mouse enters and leaves it.
    form.WhiteKeyMouseEnter(12);
    form.WhiteKeyMouseLeave(12);
    EXPECT_EQ(view.keyColors[12], kWhite);
}

TEST_F(Piano, StopPlayRestoresTheSameColourAgain) {
    start();
    form.Play_Sound(47, 1000);
    platform.runFor(880);
    EXPECT_EQ(ColorsOf(view, 47), (std::vector<TAlphaColor>{kRed, kWhite}));
    EXPECT_EQ(form.FPriKeyIndex, 47);
    form.Stop_Play();
    EXPECT_EQ(ColorsOf(view, 47), (std::vector<TAlphaColor>{kRed, kWhite, kWhite}));
}

// A key id outside the keyboard neither colours a key nor plays from outside the
// recording.
TEST_F(Piano, NoKeyOutsideTheKeyboardIsTouched) {
    start();
    for (int keyId : {-1, -14, 48, 75}) {
        form.Play_Sound(keyId, 500);
        EXPECT_EQ(sounded(), std::vector<int>{});
        EXPECT_TRUE(view.colorLog.empty());
        platform.advance(500);
        EXPECT_FALSE(form.TimerTone->enabled());
    }
}

namespace {
// The Qt platform before the audio output exists: no player at all.
class PlatformWithoutPlayer : public FakePlatform {
public:
    std::unique_ptr<MediaPlayer> createMediaPlayer() override { return nullptr; }
};
}  // namespace

TEST(NoteSoundWithoutPlayer, KeysStillLightAndComeBack) {
    TempDir home;
    FakeView view;
    PlatformWithoutPlayer platform;
    platform.documents = home.file("Documents");
    platform.resources["48_NOTES"] = "bytes";
    TMainForm form(view, platform);
    form.FormCreate();
    EXPECT_EQ(form.FMediaPlayer, nullptr);
    form.FormKeyUp(QChar('h'));
    platform.processEvents();
    EXPECT_EQ(view.keyColors[21], kRed);
    platform.advance(880);
    EXPECT_EQ(view.keyColors[21], kWhite);
    form.FormDestroy();
}
