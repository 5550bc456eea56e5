#pragma once

#include <utility>
#include <vector>

#include "app/ports/MidiPorts.h"

// A MIDI system in the test's hands: open succeeds unless the test says there is none,
// what the piano sends is kept in order, and playIn hands a message to the piano as the
// real ports do once it has reached the UI thread (the test runs on it).
class FakeMidiPorts : public MidiPorts {
  public:
    bool open(Receiver receiver, QString& report) override {
        if (!available) {
            report = QStringLiteral("no MIDI system here");
            return false;
        }
        m_receiver = std::move(receiver);
        report = QStringLiteral("ports \"Piano\" open on the test's MIDI system");
        return true;
    }
    void send(const MidiMessage& message) override {
        if (m_receiver) sent.push_back(message);
    }
    void close() override { m_receiver = nullptr; }

    bool isOpen() const { return bool(m_receiver); }
    void playIn(const MidiMessage& message) {
        if (m_receiver) m_receiver(message);
    }

    bool available = true;
    std::vector<MidiMessage> sent;

  private:
    Receiver m_receiver;
};
