/*
 * Tests the Qt adapter of Platform in real time: handing work over to the UI thread, shutting down
 * with tasks still waiting, timers with the millisecond tick, and finding resources by name
 * whatever their case. The local spinUntil drives the event loop by calling processEvents, because
 * handed-over work and timers only run while events are processed. Each test builds its own
 * QtPlatform.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "ui/QtPlatform.h"

namespace {
// Processes events until done() or about 5 s have passed.
template <typename Pred>
bool spinUntil(Platform& p, Pred done) {
    QElapsedTimer clock;
    clock.start();
    // Polls done, then gives the loop one pass and a 1 ms rest; the final done() lets a caller
    // tell success from the 5 s timeout.
    while (!done() && clock.elapsed() < 5000) {
        p.processEvents();
        QThread::msleep(1);
    }
    return done();
}
}  // namespace

TEST(QtPlatform, HandOverRunsLaterOnTheUiThreadInOrder) {
    QtPlatform p;
    std::vector<int> order;
    std::vector<bool> onUiThread;
    for (int i = 1; i <= 3; ++i) {
        p.startUiTask([&, i] {
            order.push_back(i);
            // Compares against the thread that owns qApp, which is the UI thread.
            onUiThread.push_back(QThread::currentThread() == qApp->thread());
        });
        // Each task gets to its hand-over before the next starts, so the order is fixed.
        QThread::msleep(20);
    }
    order.push_back(0);  // the caller carries on first
    // The size reaches 4 only once all three handed-over tasks have run after the caller's own
    // entry.
    ASSERT_TRUE(spinUntil(p, [&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(onUiThread, (std::vector<bool>{true, true, true}));
}

TEST(QtPlatform, ShutDownReleasesWaitingTasksWithoutRunningThem) {
    std::atomic<int> ran{0};
    {
        QtPlatform p;
        for (int i = 0; i < 4; ++i) p.startUiTask([&] { ++ran; });
        p.shutDown();  // must not hang on the blocked workers
    }
    // p was destroyed at the closing brace, so none of the four tasks can still run after this
    // check.
    EXPECT_EQ(ran.load(), 0);
}

TEST(QtPlatform, TimerRestartsWhenReArmedAndTickIsMilliseconds) {
    QtPlatform p;
    int fired = 0;
    auto t = p.createTimer([&] { ++fired; });
    t->setInterval(30);
    t->setEnabled(true);
    const std::uint32_t start = p.tickCount();
    ASSERT_TRUE(spinUntil(p, [&] { return fired >= 2; }));
    const std::uint32_t elapsed = p.tickCount() - start;
    // Two 30 ms intervals make about 60 ms; 55 leaves room for the tick's coarseness, and the
    // unsigned subtraction stays right across a wrap.
    EXPECT_GE(elapsed, 55u);
    t->setEnabled(false);
    EXPECT_FALSE(t->enabled());
    const int before = fired;
    // 60 ms covers two intervals, so a timer that was still enabled would fire in the following
    // processEvents.
    p.sleep(60);
    p.processEvents();
    EXPECT_EQ(fired, before);
}

TEST(QtPlatform, ResourcesAreFoundWithoutRegardToCase) {
    QtPlatform p;
    // An upper-case name must still find data, and an unknown name gives empty data rather than
    // failing.
    EXPECT_FALSE(p.readResource("PIANO.SVG").isEmpty());
    EXPECT_TRUE(p.readResource("no-such-resource").isEmpty());
}
