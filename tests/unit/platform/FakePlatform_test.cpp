// The fake clock is what every timing test stands on, so its rules are checked here.
#include <gtest/gtest.h>

#include "support/FakePlatform.h"

TEST(FakeClock, TickIs32BitsAndWraps) {
    FakePlatform p(0xFFFFFFF0u);
    const std::uint32_t start = p.tickCount();
    p.sleep(0x20);
    EXPECT_EQ(p.tickCount(), 0x10u);
    EXPECT_EQ(std::uint32_t(p.tickCount() - start), 0x20u);
}

TEST(FakeClock, TimerFiresOncePerIntervalWhileEnabled) {
    FakePlatform p;
    std::vector<std::uint32_t> firedAt;
    auto t = p.createTimer([&] { firedAt.push_back(p.tickCount()); });
    const std::uint32_t t0 = p.tickCount();
    t->setInterval(300);
    p.sleep(1000);
    EXPECT_TRUE(firedAt.empty()) << "created disabled";
    t->setEnabled(true);
    p.sleep(650);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_EQ(firedAt[0] - t0, 1300u);
    EXPECT_EQ(firedAt[1] - t0, 1600u);
    t->setEnabled(false);
    p.sleep(1000);
    EXPECT_EQ(firedAt.size(), 2u);
}

TEST(FakeClock, ReArmingRestartsTheCountdown) {
    FakePlatform p;
    int fired = 0;
    Timer* self = nullptr;
    auto t = p.createTimer([&] {
        ++fired;
        self->setEnabled(false);  // a one-shot, as the tone timer is used
    });
    self = t.get();
    t->setInterval(880);
    t->setEnabled(true);
    p.sleep(500);
    // Disable, new interval, enable: counts from now.
    t->setEnabled(false);
    t->setInterval(200);
    t->setEnabled(true);
    p.sleep(199);
    EXPECT_EQ(fired, 0);
    p.sleep(1);
    EXPECT_EQ(fired, 1);
    p.sleep(5000);
    EXPECT_EQ(fired, 1);

    // Changing the interval of an enabled timer restarts it too.
    t->setInterval(100);
    t->setEnabled(true);
    p.sleep(60);
    t->setInterval(100);
    p.sleep(99);
    EXPECT_EQ(fired, 1);
    p.sleep(1);
    EXPECT_EQ(fired, 2);
}

TEST(FakeClock, HandedOverWorkRunsInOrderAtProcessEvents) {
    FakePlatform p;
    std::vector<int> order;
    p.startUiTask([&] {
        order.push_back(1);
        p.startUiTask([&] { order.push_back(3); });  // handed over while processing
    });
    p.startUiTask([&] { order.push_back(2); });
    p.sleep(100);
    EXPECT_TRUE(order.empty()) << "a sleeping UI thread runs no handed-over work";
    p.processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    p.processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
