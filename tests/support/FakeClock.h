#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/ports/Clock.h"

// A virtual millisecond clock standing in for the UI thread's time and event loop. sleep()
// advances the clock and fires the timers that fall due, in time order; post() queues the
// procedure, which runs (in order) at the next processEvents(). Nothing takes real time.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::uint32_t startTick = 100000);
    ~FakeClock() override;

    std::uint32_t tickCount() override { return std::uint32_t(m_now); }
    void sleep(std::uint32_t ms) override { advance(ms); }
    // Runs the work posted before this call (work posted meanwhile waits for the next
    // one, as events posted during a pass of the event loop do), then the due timers.
    void processEvents() override;
    void post(std::function<void()> proc) override { m_posted.push_back(std::move(proc)); }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override;

    // Moves the clock on by ms, firing due timers at their due times. Posted work is not
    // run (it needs processEvents), as on a UI thread blocked in a sleep.
    void advance(std::uint32_t ms);
    // Runs pending posted work, then advances ms in steps, processing events after each
    // step, as an idle event loop would.
    void runFor(std::uint32_t ms, std::uint32_t step = 1);
    std::size_t pendingPosts() const { return m_posted.size(); }

    // Called inside every processEvents(); lets a test act "while the UI is waiting".
    std::function<void()> onProcessEvents;

private:
    class FakeTimer;
    void fireDue(std::uint64_t until);

    std::uint64_t m_now;  // 64 bits: never wraps, unlike the tick
    std::deque<std::function<void()>> m_posted;
    std::vector<FakeTimer*> m_timers;
};
