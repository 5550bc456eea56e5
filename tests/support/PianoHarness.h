#pragma once

#include <memory>

#include "app/Piano.h"
#include "device/PortRegistry.h"
#include "device/SerialPortManager.h"
#include "support/FakeClock.h"
#include "support/FakeConnectionView.h"
#include "support/FakeDialogs.h"
#include "support/FakeMediaPlayer.h"
#include "support/FakeMidiPorts.h"
#include "support/FakeProgramView.h"
#include "support/FakeResources.h"
#include "support/TempDir.h"

// The piano's parts on fakes of every role: a virtual clock, scripted dialogs, views that
// remember what was set, a media player that records its calls, a Documents folder of its
// own (not yet created) with a small stand-in for the note recording, a machine
// without serial ports, and a MIDI system the test plays into and listens to. start() and shutDown() are the program's own.
class PianoHarness {
public:
    static constexpr const char* kRecording = "ID3 not really a recording";

    explicit PianoHarness(std::uint32_t startTick = 100000) : clock(startTick) {
        resources.documents = home.file(QStringLiteral("Documents"));
        resources.resources["48_NOTES"] = QByteArray(kRecording);
    }

    void start() { piano.start(); }
    void shutDown() { piano.shutDown(); }

    // Runs the posted note starts and answers the keys they sounded, in order.
    std::vector<int> sounded() {
        clock.processEvents();
        return player->soundedKeys();
    }

    TempDir home;
    FakeClock clock;
    FakeDialogs dialogs{&clock};
    FakeResources resources;
    FakePageView pages;
    FakeProgramView program;
    FakeConnectionView connection;
    SerialPortManager ports{PortRegistry({home.file(QStringLiteral("sys")), QStringLiteral("/dev"),
                                          home.file(QStringLiteral("ports"))})};
    FakeMediaPlayer* player = nullptr;
    FakeMidiPorts* midi = nullptr;
    Piano piano{pages, program, connection, clock, dialogs, resources, makePlayer(), ports, makeMidi()};

private:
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
