#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/ports/Clock.h"

class FakeClock;

class FakeTimer : public Timer {
public:
    FakeTimer(FakeClock& clock, std::function<void()> onTimer);
    ~FakeTimer() override;
    void setInterval(std::uint32_t ms) override;
    std::uint32_t interval() const override { return m_interval; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return m_enabled; }
    void fire();

private:
    friend class FakeClock;
    FakeClock& m_clock;
    std::function<void()> m_onTimer;
    std::uint32_t m_interval = 0;
    bool m_enabled = false;
    std::uint64_t m_dueAt = 0;
};

// A virtual millisecond clock. sleep() advances it and fires the timers that fall due, in
// time order; post() queues the procedure, which runs (in order) at the next
// processEvents().
class FakeClock : public Clock {
public:
    explicit FakeClock(std::uint32_t startTick = 100000) : m_now(startTick) {}

    std::uint32_t tickCount() override { return std::uint32_t(m_now); }
    void sleep(std::uint32_t ms) override { advance(ms); }
    void processEvents() override;
    void post(std::function<void()> proc) override { m_posted.push_back(std::move(proc)); }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override;

    // Moves the clock on by ms, firing due timers at their due times. Posted work is not
    // run (it needs processEvents), as on a UI thread blocked in a sleep.
    void advance(std::uint32_t ms);
    // Moves the clock on by ms without firing anything, as a UI thread stuck in a handler
    // does: timers that fell due meanwhile fire late, at the next advance or
    // processEvents().
    void hold(std::uint32_t ms) { m_now += ms; }
    // Runs pending posted work, then advances ms in steps, processing events after each
    // step, as an idle event loop would.
    void runFor(std::uint32_t ms, std::uint32_t step = 1);
    std::size_t pendingPosts() const { return m_posted.size(); }
    // Timers created and still alive.
    const std::vector<FakeTimer*>& timers() const { return m_timers; }

    // Called inside every processEvents(); lets a test act "while the UI is waiting".
    std::function<void()> onProcessEvents;

private:
    friend class FakeTimer;
    void fireDue(std::uint64_t until);
    std::uint64_t m_now;
    std::deque<std::function<void()>> m_posted;
    std::vector<FakeTimer*> m_timers;
};
