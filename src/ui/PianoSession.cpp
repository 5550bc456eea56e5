/*
 * Builds the running program from its parts and takes it down again. The members are initialised
 * in their declared order, so the dialogs find the clock and window already made. The piano is
 * made from them, and only then are the window's controls connected to it. shutDown drops posted
 * work, removes those connections and then shuts the piano down.
 */
#include "ui/PianoSession.h"

#include "app/Piano.h"
#include "audio/NotePlayer.h"
#include "device/SerialPortManager.h"
#include "midi/RtMidiPorts.h"
#include "ui/ConnectionPage.h"
#include "ui/DeviceLinkWiring.h"
#include "ui/MainWindow.h"
#include "ui/PianoWiring.h"
#include "ui/ProgramPage.h"
#include "ui/QtClock.h"
#include "ui/QtDialogs.h"
#include "ui/QtResources.h"
#include "ui/TransferStrip.h"

PianoSession::PianoSession(std::unique_ptr<Resources> resources, std::unique_ptr<MediaPlayer> player)
    : m_clock(std::make_unique<QtClock>()),
      m_resources(resources ? std::move(resources) : std::make_unique<QtResources>()),
      m_ports(std::make_unique<SerialPortManager>()),
      m_window(std::make_unique<MainWindow>()),
      m_dialogs(std::make_unique<QtDialogs>(*m_clock, m_window.get())) {
    wireSerialHandOver(*m_ports);
    // A transfer shows over whichever page is open; the window owns the strip.
    m_window->connectionPage().setTransferStrip(new TransferStrip(m_window.get()));
    m_piano = std::make_unique<Piano>(*m_window, m_window->programPage(), m_window->connectionPage(),
                                      *m_clock, *m_dialogs, *m_resources,
                                      player ? std::move(player) : std::make_unique<NotePlayer>(),
                                      *m_ports, std::make_unique<RtMidiPorts>(*m_clock));
    m_wiring = std::make_unique<PianoWiring>(*m_window, *m_piano);
}

PianoSession::~PianoSession() { shutDown(); }

void PianoSession::start() { m_piano->start(); }

void PianoSession::shutDown() {
    // A second call, such as the destructor's after an explicit shutDown, stops here because the
    // first call reset the wiring.
    if (!m_wiring) return;
    // Posted calls are dropped before any part goes, so a call still queued cannot reach the piano
    // after it shuts down.
    m_clock->shutDown();
    m_wiring.reset();
    m_piano->shutDown();
}
