#pragma once

#include "app/Piano.h"
#include "support/FakeConnectionView.h"
#include "support/FakeMachine.h"
#include "support/FakeProgramView.h"

// The piano's parts on a fake machine and views that remember what was set. start() and
// shutDown() are the program's own.
class PianoHarness : public FakeMachine {
public:
    explicit PianoHarness(std::uint32_t startTick = 100000) : FakeMachine(startTick) {}

    void start() { piano.start(); }
    void shutDown() { piano.shutDown(); }

    FakePageView pages;
    FakeProgramView program;
    FakeConnectionView connection;
    Piano piano{pages, program, connection, clock, dialogs, resources, makePlayer(), ports, makeMidi()};
};
