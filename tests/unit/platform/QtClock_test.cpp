// The clock on Qt's event loop: queued posts, dropping them at shut-down, timers, the
// tick and waiting on events. These measure the real adapter, so they take real time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "support/SpinUntil.h"
#include "ui/QtClock.h"

namespace {
// Processes events for ms of real time.
void spinFor(Clock& clock, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    spinUntil(clock, [&] { return elapsed.elapsed() >= ms; });
}
}  // namespace

TEST(QtClock, PostRunsLaterOnTheEventLoopInOrder) {
    QtClock clock;
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i) clock.post([&, i] { order.push_back(i); });
    order.push_back(0);  // the caller carries on first
    ASSERT_TRUE(spinUntil(clock, [&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// Posted work that has not run when the program shuts down is dropped: after shutDown,
// and when the clock goes away with work still queued.
TEST(QtClock, ShutDownDropsPostedWorkWithoutRunningIt) {
    int ran = 0;
    {
        QtClock clock;
        for (int i = 0; i < 4; ++i) clock.post([&] { ++ran; });
        clock.shutDown();
        clock.post([&] { ++ran; });
        spinFor(clock, 50);
    }
    auto gone = std::make_unique<QtClock>();
    gone->post([&] { ++ran; });
    gone.reset();
    QtClock other;
    spinFor(other, 50);
    EXPECT_EQ(ran, 0);
}

TEST(QtClock, TimerRestartsWhenReArmedAndTickIsMilliseconds) {
    QtClock clock;
    int fired = 0;
    auto t = clock.createTimer([&] { ++fired; });
    EXPECT_FALSE(t->enabled()) << "created disabled";
    t->setInterval(30);
    t->setEnabled(true);
    EXPECT_EQ(t->interval(), 30u);
    const std::uint32_t start = clock.tickCount();
    ASSERT_TRUE(spinUntil(clock, [&] { return fired >= 2; }));
    const std::uint32_t elapsed = clock.tickCount() - start;
    EXPECT_GE(elapsed, 55u);
    t->setEnabled(false);
    EXPECT_FALSE(t->enabled());
    const int before = fired;
    clock.sleep(60);
    clock.processEvents();
    EXPECT_EQ(fired, before);
}

TEST(QtClock, WaitRunsPostedWorkAsItArrivesAndLastsItsTime) {
    QtClock clock;
    QElapsedTimer elapsed;
    qint64 ranAt = -1;
    elapsed.start();
    clock.post([&] { ranAt = elapsed.elapsed(); });
    clock.waitForEvents(300);
    const qint64 waited = elapsed.elapsed();
    // The work ran inside the wait, not at its end: nothing else had to look at events.
    ASSERT_GE(ranAt, 0);
    EXPECT_LT(ranAt, 250);
    EXPECT_GE(waited, 300);
}

TEST(QtClock, WaitOfZeroReturnsAtOnce) {
    QtClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    clock.waitForEvents(0);
    EXPECT_LT(elapsed.elapsed(), 100);
}
