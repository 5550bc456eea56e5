/*
 * Checks the toast form's show, fade and hide timing by driving a fake platform clock and reading
 * back what the form told a recording window. The fixture builds the platform at a start tick,
 * then the form on that platform and window, so those members must stay declared in that order.
 * Each test advances time and then checks the window's shown flag, message and fill alpha, or the
 * form's timer. ToastAtWrap repeats a case with the clock 256 ms before the 32-bit tick count
 * wraps.
 */
#include <gtest/gtest.h>

#include "support/FakePlatform.h"
#include "support/QtPrint.h"

#include "app/dialogs/FmxToastForm.h"

namespace {

// The toast's window as the logic sees it, remembering what it was told.
class RecordingToastWindow : public ToastWindow {
public:
    bool isShown() const override { return shown; }
    void showWindow() override {
        shown = true;
        ++shows;
    }
    void bringToFront() override { ++raises; }
    void hideWindow() override { shown = false; }
    void setFillColor(TAlphaColor c) override { fill = c; }
    void setMessage(const QString& t) override { message = t; }

    bool shown = false;
    int shows = 0, raises = 0;
    TAlphaColor fill = 0;
    QString message;
};

// The alpha sits in the top byte of the colour, so the design fill 0xBE000000 gives 190.
int alphaOf(TAlphaColor c) { return int(c >> 24); }

struct ToastFixture : ::testing::Test {
    explicit ToastFixture(std::uint32_t start = 100000) : platform(start), form(platform, window) {}
    FakePlatform platform;
    RecordingToastWindow window;
    TFmxToastForm form;
};

struct ToastAtWrap : ToastFixture {
    ToastAtWrap() : ToastFixture(0xFFFFFF00u) {}
};

}  // namespace

TEST_F(ToastFixture, StartsHiddenAtAlpha190WithItsDesignText) {
    EXPECT_FALSE(window.shown);
    EXPECT_EQ(window.fill, 0xBE000000u);
    EXPECT_EQ(window.message, "Message");
    EXPECT_FALSE(form.Timer1->enabled());
    EXPECT_EQ(form.Timer1->interval(), 300u);
}

// The 300 ms timer first ticks at 300: 300 is under 500, so alpha falls by 10 to 180; at 600 the
// time is up and the toast hides without fading again.
TEST_F(ToastFixture, ShortToastHidesAtTheSecondTickAfterOneFade) {
    form.ShowToastForm("Connected", 500);
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.message, "   Connected");
    platform.advance(599);
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(alphaOf(window.fill), 180);
    platform.advance(1);
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(form.Timer1->enabled());
    EXPECT_EQ(alphaOf(window.fill), 180);
}

TEST_F(ToastAtWrap, ElapsedTimeSurvivesATickWrap) {
    form.ShowToastForm("Saved", 1000);
    platform.advance(1199);
    EXPECT_TRUE(window.shown);
    platform.advance(1);
    EXPECT_FALSE(window.shown);
}

// The second show does not restart the timer: ticks stay at multiples of 300 from the first show,
// and the one at 2100 is the first to reach 2000.
TEST_F(ToastFixture, ToastDuringAToastKeepsTheEarlierStart) {
    form.ShowToastForm("First", 2000);
    platform.advance(1000);
    form.ShowToastForm("Second", 2000);
    EXPECT_EQ(window.message, "   Second");  // replaced at once
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(window.raises, 1);
    platform.advance(1099);
    EXPECT_TRUE(window.shown);
    platform.advance(1);  // 2100 ms after the first appeared
    EXPECT_FALSE(window.shown);
}

TEST_F(ToastFixture, FadeStopsAt50AndIsNeverUndone) {
    form.ShowToastForm("Long", 500);
    platform.advance(600);
    ASSERT_EQ(alphaOf(window.fill), 180);

    // The next toast begins where the last stopped.
    form.ShowToastForm("Again", 10000);
    EXPECT_EQ(alphaOf(window.fill), 180);
    std::vector<int> alphas;
    for (int tick = 0; tick < 15; ++tick) {
        platform.advance(300);
        alphas.push_back(alphaOf(window.fill));
    }
    EXPECT_EQ(alphas, (std::vector<int>{170, 160, 150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50,
                                        50, 50}));
    EXPECT_EQ(window.fill & 0x00FFFFFFu, 0u);  // the colour itself stays black
}

// Any elapsed time reaches a negative limit, so the very first tick hides the toast.
TEST_F(ToastFixture, NegativeTimeHidesAtTheFirstTick) {
    form.ShowToastForm("x", -5);
    platform.advance(300);
    EXPECT_FALSE(window.shown);
}

TEST(FmxToastFormLabel, EachLineFollowsThreeSpaces) {
    EXPECT_EQ(TFmxToastForm::LabelText("A\rB"), "   A   B");
    EXPECT_EQ(TFmxToastForm::LabelText("One"), "   One");
    EXPECT_EQ(TFmxToastForm::LabelText("A\r\rB"), "   A   B");  // no protection here
    EXPECT_EQ(TFmxToastForm::LabelText(""), "");
}
