#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Piano.h"
#include "app/keyboard/KeyInput.h"
#include "app/playback/Playback.h"
#include "app/tonefiles/ToneFileCommands.h"
#include "app/tones/Recorder.h"
#include "core/keyboard/Colors.h"
#include "support/PianoHarness.h"
#include "support/QtPrint.h"
#include "support/TonePrint.h"

// The piano on fakes of every role, not yet started: each test starts it where the
// start-up itself is not what it looks at.
class PianoTest : public ::testing::Test, protected PianoHarness {
protected:
    explicit PianoTest(std::uint32_t startTick = 100000) : PianoHarness(startTick) {}

    KeyInput& keys() { return piano.keys(); }
    Recorder& recorder() { return piano.recorder(); }
    Playback& playback() { return piano.playback(); }
    ToneFileCommands& toneFiles() { return piano.toneFiles(); }
    ToneList& tones() { return piano.recorder().tones(); }

    // The colours key keyId was given on the Program page, in order.
    std::vector<Argb> colorsOf(int keyId) const {
        std::vector<Argb> out;
        for (const auto& change : program.colorLog)
            if (change.keyId == keyId) out.push_back(change.color);
        return out;
    }
};
