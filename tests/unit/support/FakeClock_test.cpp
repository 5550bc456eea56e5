// The virtual clock is what every timing test of the parts stands on, so its rules are
// checked here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ports/Timer.h"
#include "support/FakeClock.h"

TEST(FakeClock, TickIs32BitsAndWraps) {
    FakeClock clock(0xFFFFFFF0u);
    const std::uint32_t start = clock.tickCount();
    clock.sleep(0x20);
    EXPECT_EQ(clock.tickCount(), 0x10u);
    EXPECT_EQ(std::uint32_t(clock.tickCount() - start), 0x20u);
}

TEST(FakeClock, TimersFireOncePerIntervalInTimeOrderWhileEnabled) {
    FakeClock clock;
    const std::uint32_t t0 = clock.tickCount();
    std::vector<std::string> fired;
    auto a = clock.createTimer([&] { fired.push_back("a" + std::to_string(clock.tickCount() - t0)); });
    auto b = clock.createTimer([&] { fired.push_back("b" + std::to_string(clock.tickCount() - t0)); });
    a->setInterval(300);
    b->setInterval(250);
    clock.sleep(1000);
    EXPECT_TRUE(fired.empty()) << "created disabled";
    a->setEnabled(true);
    b->setEnabled(true);
    clock.sleep(650);
    EXPECT_EQ(fired, (std::vector<std::string>{"b1250", "a1300", "b1500", "a1600"}));
    a->setEnabled(false);
    b.reset();
    clock.sleep(1000);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(FakeClock, ReArmingRestartsTheCountdown) {
    FakeClock clock;
    int fired = 0;
    Timer* self = nullptr;
    auto t = clock.createTimer([&] {
        ++fired;
        self->setEnabled(false);  // a one-shot
    });
    self = t.get();
    t->setInterval(880);
    t->setEnabled(true);
    clock.sleep(500);
    // Disable, new interval, enable: counts from now.
    t->setEnabled(false);
    t->setInterval(200);
    t->setEnabled(true);
    clock.sleep(199);
    EXPECT_EQ(fired, 0);
    clock.sleep(1);
    EXPECT_EQ(fired, 1);
    clock.sleep(5000);
    EXPECT_EQ(fired, 1);

    // Changing the interval of an enabled timer restarts it too.
    t->setEnabled(true);
    clock.sleep(60);
    t->setInterval(100);
    clock.sleep(99);
    EXPECT_EQ(fired, 1);
    clock.sleep(1);
    EXPECT_EQ(fired, 2);
}

TEST(FakeClock, PostedWorkRunsInOrderAtProcessEvents) {
    FakeClock clock;
    std::vector<int> order;
    clock.post([&] {
        order.push_back(1);
        clock.post([&] { order.push_back(3); });  // posted while processing
    });
    clock.post([&] { order.push_back(2); });
    clock.sleep(100);
    EXPECT_TRUE(order.empty()) << "a sleeping UI thread runs no posted work";
    EXPECT_EQ(clock.pendingPosts(), 2u);
    clock.processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    clock.processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(FakeClock, RunForPassesTimeLikeAnIdleEventLoop) {
    FakeClock clock;
    const std::uint32_t t0 = clock.tickCount();
    std::vector<std::uint32_t> ranAt;
    auto t = clock.createTimer([&] { clock.post([&] { ranAt.push_back(clock.tickCount() - t0); }); });
    t->setInterval(40);
    t->setEnabled(true);
    clock.runFor(100, 10);
    // Work a timer posts runs in the pass of the loop that follows the timer.
    EXPECT_EQ(ranAt, (std::vector<std::uint32_t>{40, 80}));
    EXPECT_EQ(clock.tickCount() - t0, 100u);
}

// The hook lets a test act while the UI thread looks at its events; it runs before the
// posted work of that pass, and a wait that cannot wait on events just sleeps.
TEST(FakeClock, HookRunsFirstAndWaitingOnlySleeps) {
    FakeClock clock;
    std::vector<int> order;
    clock.onProcessEvents = [&] { order.push_back(0); };
    clock.post([&] { order.push_back(1); });
    const std::uint32_t start = clock.tickCount();
    clock.waitForEvents(40);
    EXPECT_EQ(clock.tickCount() - start, 40u);
    EXPECT_TRUE(order.empty());
    clock.processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}
