#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/FakePlatform.h"
#include "support/FakeView.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"

#include "app/MainForm.h"

// The fake window, also noting the virtual tick at which each key turned to the sounding
// colour, and letting a test make the progress bar cost time (work between two tones).
class TimedView : public FakeView {
public:
    explicit TimedView(FakePlatform& platform) : m_platform(platform) {}
    void setKeyColor(int keyId, TAlphaColor color) override {
        FakeView::setKeyColor(keyId, color);
        if (color == Colors::Sounding) soundedAt.push_back(m_platform.tickCount());
    }
    void setProgress(double value) override {
        FakeView::setProgress(value);
        if (progressCostMSec) m_platform.advance(progressCostMSec);
    }
    std::vector<std::uint32_t> soundedAt;
    std::uint32_t progressCostMSec = 0;

private:
    FakePlatform& m_platform;
};

// A started controller on the fake window and the fake clock, with a loaded note
// recording so the player reports what it plays. Actions can be scheduled at virtual
// times; they run when the UI thread next processes events at or after that time (as a
// click during a playback wait would).
class TonesFixture : public ::testing::Test {
public:
    explicit TonesFixture(std::uint32_t startTick = 100000) : platform(startTick) {
        platform.documents = docs.path();
        platform.resources["48_NOTES"] = QByteArray(64, 'x');
        platform.onProcessEvents = [this] { runDueActions(); };
        form.FormCreate();
        view.colorLog.clear();
        view.progress.clear();
        view.soundedAt.clear();
    }

    // A key strike as key input makes it.
    void strike(int keyId) { form.Play_Sound(keyId, 1000); }

    void at(std::uint32_t msFromNow, std::function<void()> action) {
        actions.push_back({platform.tickCount() + msFromNow, std::move(action)});
    }

    void setTones(std::initializer_list<Tone> tones) { *form.FMusicTones = tones; }
    const ToneList& tones() const { return *form.FMusicTones; }

    // Starts playback with the play button and lets the UI thread take it up; the whole
    // run happens inside. Answers the virtual milliseconds the run took.
    std::uint32_t playToEnd() {
        const std::uint32_t start = platform.tickCount();
        form.sbPlayMusicClick();
        platform.processEvents();
        return platform.tickCount() - start;
    }

    // Keys that turned to the sounding colour, in order.
    std::vector<int> soundedKeys() const {
        std::vector<int> keys;
        for (const auto& c : view.colorLog)
            if (c.color == Colors::Sounding) keys.push_back(c.keyId);
        return keys;
    }

    TempDir docs;
    FakePlatform platform;
    TimedView view{platform};
    TMainForm form{view, platform};

private:
    void runDueActions() {
        std::vector<std::function<void()>> due;
        for (auto it = actions.begin(); it != actions.end();) {
            if (std::int32_t(platform.tickCount() - it->due) >= 0) {
                due.push_back(std::move(it->action));
                it = actions.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& act : due) act();  // an action may schedule further ones
    }
    struct Scheduled {
        std::uint32_t due;
        std::function<void()> action;
    };
    std::vector<Scheduled> actions;
};
