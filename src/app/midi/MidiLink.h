#pragma once

#include "app/notes/NoteListener.h"
#include "app/ports/MidiPorts.h"

class Clock;
class NoteEngine;

// The piano on the desktop's MIDI system: a note-on at the input strikes its key as a
// mouse press does (louder or softer with its velocity) and its note-off ends the note
// early; every note the piano sounds by its own means goes out of the output as a note-on
// and, when it stops, a note-off, so a synthesizer or a recorder can follow.
//
// Without a MIDI system (or without ports at all) the piano works as before: start()
// writes one line to the log and nothing else changes.
class MidiLink : public NoteListener {
  public:
    // Keys 0..47 are MIDI notes 48..95.
    static constexpr int kFirstNote = 48;
    // What goes out: channel 1 (status nibble 0), one fixed velocity.
    static constexpr int kOutVelocity = 100;

    // ports may be null: a build or a session without MIDI.
    MidiLink(MidiPorts* ports, Clock& clock, NoteEngine& notes);
    ~MidiLink() override;
    MidiLink(const MidiLink&) = delete;
    MidiLink& operator=(const MidiLink&) = delete;

    // Opens the ports and starts following the notes; logs which system holds them, or
    // why there are none. True when the ports are open.
    bool start();
    // Closes the ports (nothing arrives after it) and stops following the notes.
    void shutDown();
    bool isOpen() const { return m_open; }

    // A message from the input, on the UI thread.
    void receive(const MidiMessage& message);

    // The loudness of a note struck with velocity 1..127, as a factor of the recording's
    // own level: (velocity / 127)^2, i.e. 40 log10(velocity / 127) dB, so 64 is about
    // -12 dB and 127 exactly the level a mouse press gives.
    static float velocityGain(int velocity);

    void noteStarted(int keyId, bool fromMidi) override;
    void noteStopped(int keyId, bool fromMidi) override;

  private:
    void noteOn(int note, int velocity);
    void noteOff(int note);

    MidiPorts* m_ports;
    Clock& m_clock;
    NoteEngine& m_notes;
    bool m_open = false;
    int m_midiSounding = -1;  // the key sounding now when a MIDI note-on struck it; else -1
};
