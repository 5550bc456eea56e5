/*
 * Checks raw bytes on whatever thread calls deliver and posts each valid short message through the
 * clock. When the message arrives, the shared state decides whether the receiver still gets it.
 */
#include "midi/MidiInbox.h"

#include "app/ports/Clock.h"

MidiInbox::MidiInbox(Clock& clock, MidiPorts::Receiver receiver)
    : m_clock(clock), m_state(std::make_shared<State>(State{std::move(receiver), true})) {}

MidiInbox::~MidiInbox() {
    close();
}

void MidiInbox::deliver(const unsigned char* bytes, std::size_t size) {
    // For example, 0x90 60 100 passes, while an empty buffer, a four-byte one or one whose first
    // byte is a data byte is dropped.
    if (size == 0 || size > 3 || !(bytes[0] & 0x80)) return;
    for (std::size_t i = 1; i < size; ++i)
        if (bytes[i] & 0x80) return;  // a data byte never has its top bit set
    const MidiMessage message(bytes[0], size > 1 ? bytes[1] : 0, size > 2 ? bytes[2] : 0);
    m_clock.post([state = m_state, message] {
        if (state->open && state->receiver) state->receiver(message);
    });
}

void MidiInbox::close() {
    m_state->open = false;
}
