#include "app/Piano.h"

#include <utility>

#include "app/MediaPlayer.h"
#include "app/devicelink/DeviceLink.h"
#include "app/keyboard/KeyInput.h"
#include "app/midi/MidiLink.h"
#include "app/notes/NoteEngine.h"
#include "app/notes/NoteRecordingFile.h"
#include "app/playback/Playback.h"
#include "app/ports/PageView.h"
#include "app/ports/Resources.h"
#include "app/tonefiles/ToneFileCommands.h"
#include "app/tones/Recorder.h"

Piano::Piano(PageView& pages, ProgramView& program, ConnectionView& connection, Clock& clock,
             Dialogs& dialogs, Resources& resources, std::unique_ptr<MediaPlayer> player,
             SerialPortManager& ports, std::unique_ptr<MidiPorts> midiPorts)
    : m_pages(pages),
      m_resources(resources),
      m_player(std::move(player)),
      m_notes(std::make_unique<NoteEngine>(program, clock, *m_player)),
      m_keys(std::make_unique<KeyInput>(*m_notes)),
      m_recorder(std::make_unique<Recorder>(program, clock, dialogs, *m_notes, m_tempo)),
      m_playback(std::make_unique<Playback>(program, clock, dialogs, *m_notes, *m_player, *m_recorder, m_tempo)),
      m_toneFiles(std::make_unique<ToneFileCommands>(dialogs, *m_notes, *m_playback, *m_recorder, m_tempo)),
      m_deviceLink(std::make_unique<DeviceLink>(connection, clock, dialogs, ports, std::as_const(*m_recorder).tones())),
      m_midiPorts(std::move(midiPorts)),
      m_midi(std::make_unique<MidiLink>(m_midiPorts.get(), clock, *m_notes)) {
    // While recording is on, the tone list records each strike as it is asked for, before
    // the note has sounded.
    m_notes->setStrikeListener([this](int keyId, int ms) { m_recorder->strikeHeard(keyId, ms); });
}

Piano::~Piano() { shutDown(); }

void Piano::start() {
    m_toneFiles->start(m_resources.documentsFolder());
    m_notes->start(writeNoteRecording(m_resources));
    m_midi->start();
    m_pages.selectPage(PageView::Connection);
    const bool portFound = m_deviceLink->start();
    m_pages.selectPage(portFound ? PageView::Connection : PageView::Program);
}

void Piano::closeRequested() {
    // Straight to the state, not through the recording setter: the record button stays as
    // it is. A melody stops at once: the window is going away.
    m_recorder->endQuietly();
    m_playback->stopNow();
}

bool Piano::mayClose() { return m_toneFiles->mayClose(); }

void Piano::shutDown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_deviceLink->shutDown();
    m_playback->stopNow();
    // The note that sounds still sends its note-off before the ports close.
    m_notes->shutDown();
    m_midi->shutDown();
    m_recorder->clear();
}
