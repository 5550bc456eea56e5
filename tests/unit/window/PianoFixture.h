#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainForm.h"
#include "support/FakePlatform.h"
#include "support/FakeView.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"

// A started controller on the fake window and the virtual clock, with a small stand-in
// for the note recording and a Documents folder of its own (not yet created).
class Piano : public ::testing::Test {
protected:
    static constexpr const char* kRecording = "ID3 not really a recording";

    void SetUp() override {
        platform.documents = home.file("Documents");
        platform.resources["48_NOTES"] = QByteArray(kRecording);
    }
    void start() { form.FormCreate(); }

    FakeMediaPlayer& player() { return *platform.lastPlayer; }

    // Runs the handed-over note starts and answers the keys they sounded, in order, read
    // from the positions the player was sent to.
    std::vector<int> sounded() {
        platform.processEvents();
        std::vector<int> keys;
        for (const std::string& call : player().calls)
            if (call.rfind("setCurrentTime ", 0) == 0)
                keys.push_back(int((std::stoll(call.substr(15)) - 1'000'000) / 10'000'000));
        return keys;
    }

    TempDir home;
    FakeView view;
    FakePlatform platform;
    TMainForm form{view, platform};
};
