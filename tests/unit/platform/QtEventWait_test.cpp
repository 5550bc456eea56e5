#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "ui/QtPlatform.h"

TEST(QtEventWait, RunsHandedOverWorkAsItArrivesAndLastsItsTime) {
    QtPlatform p;
    QElapsedTimer clock;
    qint64 ranAt = -1;
    clock.start();
    p.startUiTask([&] { ranAt = clock.elapsed(); });
    p.waitForEvents(300);
    const qint64 waited = clock.elapsed();
    // The work ran inside the wait, not at its end: nothing else had to look at events.
    ASSERT_GE(ranAt, 0);
    EXPECT_LT(ranAt, 250);
    EXPECT_GE(waited, 300);
}

TEST(QtEventWait, ZeroReturnsAtOnce) {
    QtPlatform p;
    QElapsedTimer clock;
    clock.start();
    p.waitForEvents(0);
    EXPECT_LT(clock.elapsed(), 100);
}
