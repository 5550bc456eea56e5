#include "support/FakeClock.h"

#include <algorithm>

#include "app/ports/Timer.h"

class FakeClock::FakeTimer : public Timer {
public:
    FakeTimer(FakeClock& clock, std::function<void()> onTimer)
        : m_clock(clock), m_onTimer(std::move(onTimer)) {
        m_clock.m_timers.push_back(this);
    }
    ~FakeTimer() override { std::erase(m_clock.m_timers, this); }

    void setInterval(std::uint32_t ms) override {
        m_interval = ms;
        if (m_enabled) m_dueAt = m_clock.m_now + m_interval;
    }
    std::uint32_t interval() const override { return m_interval; }
    void setEnabled(bool enabled) override {
        if (enabled && !m_enabled) m_dueAt = m_clock.m_now + m_interval;
        m_enabled = enabled;
    }
    bool enabled() const override { return m_enabled; }

    std::uint64_t dueAt() const { return m_dueAt; }
    void fire() {
        // A timer of no interval fires once per millisecond at most, not forever at once.
        m_dueAt = m_clock.m_now + std::max<std::uint32_t>(m_interval, 1);
        if (m_onTimer) m_onTimer();
    }

private:
    FakeClock& m_clock;
    std::function<void()> m_onTimer;
    std::uint32_t m_interval = 0;
    bool m_enabled = false;
    std::uint64_t m_dueAt = 0;
};

FakeClock::FakeClock(std::uint32_t startTick) : m_now(startTick) {}
FakeClock::~FakeClock() = default;

std::unique_ptr<Timer> FakeClock::createTimer(std::function<void()> onTimer) {
    return std::make_unique<FakeTimer>(*this, std::move(onTimer));
}

void FakeClock::fireDue(std::uint64_t until) {
    // Earliest first; a handler may re-arm, disable, create or destroy any timer.
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeTimer* t : m_timers)
            if (t->enabled() && t->dueAt() <= until && (!next || t->dueAt() < next->dueAt()))
                next = t;
        if (!next) break;
        m_now = std::max(m_now, next->dueAt());
        next->fire();
    }
    m_now = std::max(m_now, until);
}

void FakeClock::advance(std::uint32_t ms) { fireDue(m_now + ms); }

void FakeClock::processEvents() {
    if (onProcessEvents) onProcessEvents();
    std::size_t n = m_posted.size();
    while (n-- > 0 && !m_posted.empty()) {
        auto proc = std::move(m_posted.front());
        m_posted.pop_front();
        proc();
    }
    fireDue(m_now);
}

void FakeClock::runFor(std::uint32_t ms, std::uint32_t step) {
    processEvents();
    const std::uint64_t end = m_now + ms;
    while (m_now < end) {
        advance(std::uint32_t(std::min<std::uint64_t>(std::max<std::uint32_t>(step, 1), end - m_now)));
        processEvents();
    }
}
