/*
 * Program and page views that keep, in public fields, what the parts last set, plus ordered logs
 * of key colours and progress values.
 */
#pragma once

#include <array>
#include <vector>

#include "app/ports/PageView.h"
#include "app/ports/ProgramView.h"

// The Program page as set by the parts, for tests to read back.
class FakeProgramView : public ProgramView {
public:
    // at() throws std::out_of_range for a key id outside 0 to 47, so a bad id fails the test
    // instead of writing past the array.
    void setKeyColor(int keyId, Argb color) override {
        keyColors.at(std::size_t(keyId)) = color;
        colorLog.push_back({keyId, color});
    }
    void setRecording(bool on) override { recordingShown = on, ++recordingCalls; }
    void setProgress(double value) override { progress.push_back(value); }
    void setPlaying(bool on) override { playingShown = on; }

    struct ColorChange {
        int keyId;
        Argb color;
    };
    std::array<Argb, 48> keyColors{};
    std::vector<ColorChange> colorLog;
    bool recordingShown = false;
    int recordingCalls = 0;
    std::vector<double> progress;
    bool playingShown = false;
};

class FakePageView : public PageView {
public:
    void selectPage(Page p) override { page = int(p); }
    Page activePage() const override { return Page(page); }
    int page = -1;
};
