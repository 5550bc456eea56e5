#pragma once

#include <memory>
#include <vector>

#include "device/PortRegistry.h"
#include "device/SerialPortManager.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/FakeMediaPlayer.h"
#include "support/FakeMidiPorts.h"
#include "support/FakeResources.h"
#include "support/TempDir.h"

// The machine a piano runs on, faked role by role: a virtual clock, scripted dialogs, a
// Documents folder of its own (not yet created) with a small stand-in for the note
// recording, a machine without serial ports, a media player that records its calls and a
// MIDI system the test plays into and listens to. The views are the user's to choose: the
// fakes for headless tests, the real window for widget tests.
class FakeMachine {
public:
    static constexpr const char* kRecording = "ID3 not really a recording";

    explicit FakeMachine(std::uint32_t startTick = 100000) : clock(startTick) {
        resources.documents = home.file(QStringLiteral("Documents"));
        resources.resources["48_NOTES"] = QByteArray(kRecording);
    }

    // Runs the posted note starts and answers the keys they sounded, in order.
    std::vector<int> sounded() {
        clock.processEvents();
        return player->soundedKeys();
    }

    TempDir home;
    FakeClock clock;
    FakeDialogs dialogs{&clock};
    FakeResources resources;
    SerialPortManager ports{PortRegistry({home.file(QStringLiteral("sys")), QStringLiteral("/dev"),
                                          home.file(QStringLiteral("ports"))})};
    FakeMediaPlayer* player = nullptr;
    FakeMidiPorts* midi = nullptr;

protected:
    // The player and the MIDI system for the piano to own; player and midi point at them.
    std::unique_ptr<MediaPlayer> makePlayer() {
        auto p = std::make_unique<FakeMediaPlayer>();
        player = p.get();
        return p;
    }
    std::unique_ptr<MidiPorts> makeMidi() {
        auto m = std::make_unique<FakeMidiPorts>();
        midi = m.get();
        return m;
    }
};
