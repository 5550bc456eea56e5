#pragma once

#include <memory>

#include "app/ports/MidiPorts.h"
#include "core/tones/Tempo.h"

class Clock;
class ConnectionView;
class DeviceLink;
class Dialogs;
class KeyInput;
class MediaPlayer;
class MidiLink;
class NoteEngine;
class PageView;
class Playback;
class ProgramView;
class Recorder;
class Resources;
class SerialPortManager;
class ToneFileCommands;

// The piano as one session: it owns its parts in construction order and is the one
// place that says how they start and in which order they go again. The program's main
// and the test fixtures both drive it through start() and shutDown().
class Piano {
public:
    Piano(PageView& pages, ProgramView& program, ConnectionView& connection, Clock& clock,
          Dialogs& dialogs, Resources& resources, std::unique_ptr<MediaPlayer> player,
          SerialPortManager& ports, std::unique_ptr<MidiPorts> midiPorts = nullptr);
    ~Piano();
    Piano(const Piano&) = delete;
    Piano& operator=(const Piano&) = delete;

    // Writes and loads the note recording, opens the MIDI ports when there is a MIDI
    // system, then lists the serial ports: with one the window opens on the Connection
    // page with the first port selected, otherwise on the Program page.
    void start();
    // The window is being closed: recording ends and a playback run stops after its
    // current tone. Closing is never refused.
    void closeRequested();
    // Asked before the window closes: tones not saved since they were changed are asked
    // about first (Save, Discard, Cancel). False when the user chose to stay.
    bool mayClose();
    // Closes the serial port before the rest goes, then silences the piano and empties
    // the list. Call once the event loop has returned (no playback wait on the stack).
    void shutDown();

    NoteEngine& notes() { return *m_notes; }
    KeyInput& keys() { return *m_keys; }
    Recorder& recorder() { return *m_recorder; }
    Playback& playback() { return *m_playback; }
    ToneFileCommands& toneFiles() { return *m_toneFiles; }
    DeviceLink& deviceLink() { return *m_deviceLink; }
    MidiLink& midi() { return *m_midi; }
    const Tempo& tempo() const { return m_tempo; }
    MediaPlayer& player() { return *m_player; }

private:
    PageView& m_pages;
    Resources& m_resources;
    Tempo m_tempo;
    std::unique_ptr<MediaPlayer> m_player;
    std::unique_ptr<NoteEngine> m_notes;
    std::unique_ptr<KeyInput> m_keys;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<Playback> m_playback;
    std::unique_ptr<ToneFileCommands> m_toneFiles;
    std::unique_ptr<DeviceLink> m_deviceLink;
    std::unique_ptr<MidiPorts> m_midiPorts;
    std::unique_ptr<MidiLink> m_midi;
    bool m_shutDown = false;
};
