/*
 * Tests the same toast timing on the Toast class, which takes its single timer from a fake clock
 * and reports to a recording view. tick() reads that timer straight from the clock, and the first
 * test checks the clock holds exactly one. Time moves only through clock.advance, which fires the
 * timer at its 300 ms interval; each test then reads the view's shown flag, message and fill. The
 * wrap fixture starts the clock at 0xFFFFFF00, so a toast shown there spans the 32-bit wrap.
 */
#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/QtPrint.h"

#include "app/dialogs/Toast.h"

namespace {

// The toast's window as the logic sees it, remembering what it was told.
class RecordingToastWindow : public ToastView {
public:
    bool isShown() const override { return shown; }
    void showWindow() override {
        shown = true;
        ++shows;
    }
    void bringToFront() override { ++raises; }
    void hideWindow() override { shown = false; }
    void setFillColor(std::uint32_t c) override { fill = c; }
    void setMessage(const QString& t) override { message = t; }

    bool shown = false;
    int shows = 0, raises = 0;
    std::uint32_t fill = 0;
    QString message;
};

// Top byte of an ARGB value; the design fill 0xBE000000 is black at alpha 190.
int alphaOf(std::uint32_t c) { return int(c >> 24); }

struct ToastFixture : ::testing::Test {
    explicit ToastFixture(std::uint32_t start = 100000)
        : clock(start), toast(clock, window) {}
    // The toast's one timer: its tick.
    const Timer& tick() const { return *clock.timers().at(0); }

    FakeClock clock;
    RecordingToastWindow window;
    Toast toast;
};

struct ToastAtWrap : ToastFixture {
    ToastAtWrap() : ToastFixture(0xFFFFFF00u) {}
};

}  // namespace

TEST_F(ToastFixture, StartsHiddenAtAlpha190WithItsDesignText) {
    EXPECT_FALSE(window.shown);
    EXPECT_EQ(window.fill, 0xBE000000u);
    EXPECT_EQ(window.message, "Message");
    EXPECT_EQ(toast.fillColor(), 0xBE000000u);
    ASSERT_EQ(clock.timers().size(), 1u);
    EXPECT_FALSE(tick().enabled());
    EXPECT_EQ(tick().interval(), 300u);
}

TEST_F(ToastFixture, ShortToastHidesAtTheSecondTickAfterOneFade) {
    toast.show("Connected", 500);
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.message, "   Connected");
    clock.advance(599);
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(alphaOf(window.fill), 180);
    clock.advance(1);
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(tick().enabled());
    EXPECT_EQ(alphaOf(window.fill), 180);
    EXPECT_EQ(toast.fillColor(), window.fill);
}

// Ticks land 300, 600, 900 and 1200 ms after the show, and the last lies past zero; hiding there
// shows the elapsed time is taken modulo 2^32.
TEST_F(ToastAtWrap, ElapsedTimeSurvivesATickWrap) {
    toast.show("Saved", 1000);
    clock.advance(1199);
    EXPECT_TRUE(window.shown);
    clock.advance(1);
    EXPECT_FALSE(window.shown);
}

TEST_F(ToastFixture, ToastDuringAToastKeepsTheEarlierStart) {
    toast.show("First", 2000);
    clock.advance(1000);
    toast.show("Second", 2000);
    EXPECT_EQ(window.message, "   Second");  // replaced at once
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(window.raises, 1);
    clock.advance(1099);
    EXPECT_TRUE(window.shown);
    clock.advance(1);  // 2100 ms after the first appeared
    EXPECT_FALSE(window.shown);
}

// Fading goes down 10 per tick and stops at 50, and neither hiding nor a new show restores the 190
// the toast began with.
TEST_F(ToastFixture, FadeStopsAt50AndIsNeverUndone) {
    toast.show("Long", 500);
    clock.advance(600);
    ASSERT_EQ(alphaOf(window.fill), 180);

    // The next toast begins where the last stopped.
    toast.show("Again", 10000);
    EXPECT_EQ(alphaOf(window.fill), 180);
    std::vector<int> alphas;
    for (int tick = 0; tick < 15; ++tick) {
        clock.advance(300);
        alphas.push_back(alphaOf(window.fill));
    }
    EXPECT_EQ(alphas, (std::vector<int>{170, 160, 150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50,
                                        50, 50}));
    EXPECT_EQ(window.fill & 0x00FFFFFFu, 0u);  // the colour itself stays black
}

TEST_F(ToastFixture, NegativeTimeHidesAtTheFirstTick) {
    toast.show("x", -5);
    clock.advance(300);
    EXPECT_FALSE(window.shown);
}

// Every CR-separated piece gets three leading spaces and the pieces are joined with nothing
// between; an empty piece adds nothing, so two CRs act like one.
TEST(ToastLabel, EachLineFollowsThreeSpaces) {
    EXPECT_EQ(Toast::labelText("A\rB"), "   A   B");
    EXPECT_EQ(Toast::labelText("One"), "   One");
    EXPECT_EQ(Toast::labelText("A\r\rB"), "   A   B");  // no protection here
    EXPECT_EQ(Toast::labelText(""), "");
}
