#pragma once

#include <memory>

#include "app/MediaPlayer.h"
#include "app/ports/Resources.h"

class MainWindow;
class Piano;
class PianoWiring;
class QtClock;
class QtDialogs;
class SerialPortManager;

// The real program in one object: the Qt clock and dialogs, the serial port manager, the
// window, the piano and the wiring between them, made and started in the one order and
// shut down in the reverse one. The program's main, the widget fixtures and the
// benchmarks all use it.
class PianoSession {
public:
    // resources: where Documents is and what the program carries (tests give a
    // temporary Documents); player: the note output (the real one by default).
    explicit PianoSession(std::unique_ptr<Resources> resources = nullptr,
                          std::unique_ptr<MediaPlayer> player = nullptr);
    // Shuts down if that has not happened yet.
    ~PianoSession();
    PianoSession(const PianoSession&) = delete;
    PianoSession& operator=(const PianoSession&) = delete;

    // Starts the piano (recording written, ports listed, first page chosen).
    void start();
    // Posted work is dropped, the window lets go of the parts, then the parts shut down
    // (the serial port first). Call after the event loop has returned.
    void shutDown();

    MainWindow& window() { return *m_window; }
    Piano& piano() { return *m_piano; }
    QtClock& clock() { return *m_clock; }
    QtDialogs& dialogs() { return *m_dialogs; }
    SerialPortManager& ports() { return *m_ports; }

private:
    std::unique_ptr<QtClock> m_clock;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<SerialPortManager> m_ports;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QtDialogs> m_dialogs;
    std::unique_ptr<Piano> m_piano;
    std::unique_ptr<PianoWiring> m_wiring;
};
