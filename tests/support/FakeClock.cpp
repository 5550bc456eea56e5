#include "support/FakeClock.h"

#include <algorithm>

FakeTimer::FakeTimer(FakeClock& clock, std::function<void()> onTimer)
    : m_clock(clock), m_onTimer(std::move(onTimer)) {
    m_clock.m_timers.push_back(this);
}
FakeTimer::~FakeTimer() { std::erase(m_clock.m_timers, this); }

void FakeTimer::setInterval(std::uint32_t ms) {
    m_interval = ms;
    if (m_enabled) m_dueAt = m_clock.m_now + m_interval;
}
void FakeTimer::setEnabled(bool enabled) {
    if (enabled && !m_enabled) m_dueAt = m_clock.m_now + m_interval;
    m_enabled = enabled;
}
void FakeTimer::fire() {
    m_dueAt = m_clock.m_now + std::max<std::uint32_t>(m_interval, 1);
    if (m_onTimer) m_onTimer();
}

void FakeClock::fireDue(std::uint64_t until) {
    // Fire timers in due order; a handler may re-arm or disable any timer.
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeTimer* t : m_timers)
            if (t->m_enabled && t->m_dueAt <= until && (!next || t->m_dueAt < next->m_dueAt)) next = t;
        if (!next) break;
        m_now = std::max(m_now, next->m_dueAt);
        next->fire();
    }
    // A handler that slept may have moved time past until: time never runs backwards.
    m_now = std::max(m_now, until);
}

void FakeClock::advance(std::uint32_t ms) { fireDue(m_now + ms); }

void FakeClock::processEvents() {
    if (onProcessEvents) onProcessEvents();
    // Work posted while this runs waits for the next call, like events posted during a
    // processEvents pass.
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
        advance(std::uint32_t(std::min<std::uint64_t>(step, end - m_now)));
        processEvents();
    }
}

std::unique_ptr<Timer> FakeClock::createTimer(std::function<void()> onTimer) {
    return std::make_unique<FakeTimer>(*this, std::move(onTimer));
}
