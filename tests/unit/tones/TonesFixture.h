#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/ports/Clock.h"
#include "unit/window/PianoFixture.h"

// Actions due at virtual times. They run when the UI thread next looks at its events at
// or after that time, as a click during a playback wait would.
class ScheduledActions {
public:
    explicit ScheduledActions(Clock& clock) : m_clock(clock) {}

    void at(std::uint32_t msFromNow, std::function<void()> action) {
        m_actions.push_back({m_clock.tickCount() + msFromNow, std::move(action)});
    }

    void runDue() {
        std::vector<std::function<void()>> due;
        for (auto it = m_actions.begin(); it != m_actions.end();) {
            if (std::int32_t(m_clock.tickCount() - it->due) >= 0) {
                due.push_back(std::move(it->action));
                it = m_actions.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& act : due) act();  // an action may schedule further ones
    }

private:
    struct Scheduled {
        std::uint32_t due;
        std::function<void()> action;
    };
    Clock& m_clock;
    std::vector<Scheduled> m_actions;
};

// A started piano whose virtual clock runs scheduled actions whenever events are looked
// at; the Program page's log starts empty.
class TonesTest : public PianoTest {
protected:
    explicit TonesTest(std::uint32_t startTick = 100000) : PianoTest(startTick) {
        clock.onProcessEvents = [this] { actions.runDue(); };
        start();
        program.colorLog.clear();
        program.progress.clear();
    }

    // A key strike as a mouse press makes it (a nominal 1000 ms note).
    void strike(int keyId) { keys().mouseDown(keyId); }

    void at(std::uint32_t msFromNow, std::function<void()> action) {
        actions.at(msFromNow, std::move(action));
    }

    void setTones(std::initializer_list<Tone> list) { tones() = list; }

    // Starts playback with the play button and runs the event loop until the run is over.
    // Answers the virtual milliseconds the run took.
    std::uint32_t playToEnd() {
        const std::uint32_t begin = clock.tickCount();
        playback().togglePlay();
        runWhilePlaying();
        return clock.tickCount() - begin;
    }

    // The event loop, a millisecond at a time, while a run is posted or in progress (at
    // most ten minutes of virtual time).
    void runWhilePlaying() {
        clock.processEvents();
        for (int ms = 0; ms < 600000 && (playback().running() || clock.pendingPosts() > 0); ++ms)
            clock.runFor(1);
    }

    // Keys that turned to the sounding colour, in order.
    std::vector<int> soundedKeys() const {
        std::vector<int> out;
        for (const auto& c : program.colorLog)
            if (c.color == Colors::Sounding) out.push_back(c.keyId);
        return out;
    }

    ScheduledActions actions{clock};
};
