#include "app/midi/MidiLink.h"

#include <QDebug>

#include "app/notes/NoteEngine.h"
#include "app/ports/Clock.h"
#include "core/keyboard/KeyDesign.h"

namespace {
// A held MIDI key asks for as long a note as a mouse press does; its note-off may end it
// sooner.
constexpr int kStrikeMsec = 1000;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
}  // namespace

MidiLink::MidiLink(MidiPorts* ports, Clock& clock, NoteEngine& notes)
    : m_ports(ports), m_clock(clock), m_notes(notes) {}

MidiLink::~MidiLink() {
    shutDown();
}

bool MidiLink::start() {
    if (!m_ports || m_open) return m_open;
    QString report;
    m_open = m_ports->open([this](const MidiMessage& message) { receive(message); }, report);
    if (m_open) {
        qInfo().noquote() << QStringLiteral("midi: %1").arg(report);
        m_notes.setNoteListener(this);
    } else {
        qWarning().noquote() << QStringLiteral("midi: %1; no MIDI ports").arg(report);
    }
    return m_open;
}

void MidiLink::shutDown() {
    if (!m_open) return;
    m_open = false;
    m_notes.setNoteListener(nullptr);
    m_ports->close();
}

float MidiLink::velocityGain(int velocity) {
    // Squared, the usual mapping of velocity to amplitude: even steps of velocity are heard
    // as fairly even steps of loudness, and 127 gives exactly the recording's level.
    const float v = float(qBound(0, velocity, 127)) / 127.0f;
    return v * v;
}

void MidiLink::receive(const MidiMessage& message) {
    // Notes on every channel play: a keyboard sends on whichever channel it is set to.
    // Controllers, program changes, pitch bend and system messages are not the piano's.
    switch (message.kind()) {
        case kNoteOn:
            // A note-on with velocity 0 is the common way of sending a note-off.
            if (message.data2() == 0)
                noteOff(message.data1());
            else
                noteOn(message.data1(), message.data2());
            break;
        case kNoteOff:
            noteOff(message.data1());
            break;
        default:
            break;
    }
}

void MidiLink::noteOn(int note, int velocity) {
    const int keyId = note - kFirstNote;
    if (!KeyDesign::IsKeyId(keyId)) return;
    m_notes.strike(keyId, kStrikeMsec, velocityGain(velocity), NoteEngine::Source::MidiIn);
}

void MidiLink::noteOff(int note) {
    const int keyId = note - kFirstNote;
    if (!KeyDesign::IsKeyId(keyId)) return;
    // Posted like the strike, so a note-off that arrives right behind its note-on finds
    // that note sounding. Only the MIDI note that sounds now ends: a later strike of any
    // kind has taken over from it, and that one plays on.
    m_clock.post([this, keyId] {
        if (m_midiSounding == keyId) m_notes.stop();
    });
}

void MidiLink::noteStarted(int keyId, bool fromMidi) {
    m_midiSounding = fromMidi ? keyId : -1;
    if (!fromMidi)
        m_ports->send(MidiMessage(kNoteOn, std::uint8_t(kFirstNote + keyId), kOutVelocity));
}

void MidiLink::noteStopped(int keyId, bool fromMidi) {
    if (m_midiSounding == keyId) m_midiSounding = -1;
    if (!fromMidi) m_ports->send(MidiMessage(kNoteOff, std::uint8_t(kFirstNote + keyId), 0));
}
