#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// One short MIDI message: a status byte and up to two data bytes (0 where the message has
// fewer).
class MidiMessage {
  public:
    constexpr MidiMessage(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0)
        : m_status(status), m_data1(data1), m_data2(data2) {}

    constexpr std::uint8_t status() const { return m_status; }
    constexpr std::uint8_t data1() const { return m_data1; }
    constexpr std::uint8_t data2() const { return m_data2; }
    // The message kind (high nibble of a channel message) and its channel, 0..15.
    constexpr std::uint8_t kind() const { return std::uint8_t(m_status & 0xF0); }
    constexpr int channel() const { return m_status & 0x0F; }

    friend constexpr bool operator==(const MidiMessage&, const MidiMessage&) = default;

  private:
    std::uint8_t m_status;
    std::uint8_t m_data1;
    std::uint8_t m_data2;
};

// The machine's MIDI system as the piano sees it: one input port and one output port,
// both named "Piano", that other programs connect to. The piano never connects them
// anywhere itself.
class MidiPorts {
  public:
    using Receiver = std::function<void(const MidiMessage&)>;

    virtual ~MidiPorts() = default;

    // Opens both ports. Each short message that reaches the input is handed to receiver on
    // the UI thread, in arrival order (longer ones, system exclusive, are dropped on the
    // way). Answers false when there is no MIDI system to open them on; report then says
    // why, and otherwise which system holds the ports.
    virtual bool open(Receiver receiver, QString& report) = 0;
    // Sends one message from the output port; nothing when the ports are not open.
    virtual void send(const MidiMessage& message) = 0;
    // Closes both ports: once it returns no message is handed over any more.
    virtual void close() = 0;
};
