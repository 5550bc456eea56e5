#pragma once

#include <memory>
#include <string>

#include "app/ports/MidiPorts.h"

class Clock;
class MidiInbox;
class RtMidiIn;
class RtMidiOut;

// The MIDI ports on the desktop's MIDI system through RtMidi: an ALSA sequencer or a
// JACK server, whichever PIANO_MIDI_API names ("alsa" or "jack"), or by default the
// first of the two that is there; "none" keeps the ports shut (tests use it, so that they
// never meet the desktop's MIDI). Each system is looked for quietly first, so a machine
// without one costs the log a single line (the caller's) and nothing else.
class RtMidiPorts : public MidiPorts {
  public:
    // The ports' name in every system, for the input and the output alike.
    static constexpr const char* kPortName = "Piano";

    explicit RtMidiPorts(Clock& clock);
    ~RtMidiPorts() override;
    RtMidiPorts(const RtMidiPorts&) = delete;
    RtMidiPorts& operator=(const RtMidiPorts&) = delete;

    bool open(Receiver receiver, QString& report) override;
    void send(const MidiMessage& message) override;
    void close() override;

  private:
    enum class System { Alsa, Jack };
    bool openOn(System system, std::string& error);

    Clock& m_clock;
    std::unique_ptr<MidiInbox> m_inbox;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
};
