#pragma once

#include <cstddef>
#include <memory>

#include "app/ports/MidiPorts.h"

class Clock;

// Hands what the MIDI system's own thread receives over to the UI thread. The receiving
// thread only builds the message and posts it (the post is the one lock on the way);
// everything else happens on the UI thread.
class MidiInbox {
  public:
    MidiInbox(Clock& clock, MidiPorts::Receiver receiver);
    ~MidiInbox();
    MidiInbox(const MidiInbox&) = delete;
    MidiInbox& operator=(const MidiInbox&) = delete;

    // Any thread. A short message (status byte and at most two data bytes) goes to the
    // receiver on the UI thread; anything else is dropped.
    void deliver(const unsigned char* bytes, std::size_t size);
    // UI thread, once nothing delivers any more: messages still on their way are dropped.
    void close();

  private:
    struct State {
        MidiPorts::Receiver receiver;
        bool open = true;
    };

    Clock& m_clock;
    // Shared with the posted messages, so a message that arrives late finds it closed
    // rather than gone.
    std::shared_ptr<State> m_state;
};
