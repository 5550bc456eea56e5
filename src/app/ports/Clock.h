#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/ports/Timer.h"

// Time and the UI thread as the parts see them. The Qt implementation runs on the event
// loop; tests use a fake whose clock is virtual, so a 2 s toast or a 200 ms pause costs
// no real time.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since some start, 32 bits, wrapping.
    virtual std::uint32_t tickCount() = 0;
    // Blocks the calling (UI) thread.
    virtual void sleep(std::uint32_t ms) = 0;
    // Runs pending UI events: input, due timers and posted work.
    virtual void processEvents() = 0;
    // Blocks the UI thread for ms like sleep, but runs UI events as soon as they arrive,
    // so a wait stays responsive without waking in slices. A clock that cannot wait on
    // its events just sleeps; they then run at the next processEvents.
    virtual void waitForEvents(std::uint32_t ms) { sleep(ms); }
    // Runs proc later on the UI thread, once the caller has returned to the event loop,
    // in the order posted. Holds no thread meanwhile. Posted work that has not run when
    // the program shuts down is dropped.
    virtual void post(std::function<void()> proc) = 0;
    // A timer whose handler runs on the UI thread; created disabled.
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) = 0;
};
