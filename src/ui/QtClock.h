#pragma once

#include <QObject>

#include "app/ports/Clock.h"

// The clock on Qt's event loop: the monotonic tick, sleeping, running events, waiting on
// them, queued calls to the UI thread and precise Qt timers.
class QtClock : public Clock {
public:
    QtClock();
    ~QtClock() override;

    std::uint32_t tickCount() override;
    void sleep(std::uint32_t ms) override;
    void processEvents() override;
    void waitForEvents(std::uint32_t ms) override;
    void post(std::function<void()> proc) override;
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override;

    // Posted work that has not run yet is dropped from now on: called before the parts
    // go away, so nothing reaches a part that is gone.
    void shutDown();

private:
    QObject m_context;  // posted calls are delivered to it; they die with it
    bool m_shutDown = false;
};
