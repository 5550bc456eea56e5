#pragma once

#include <QString>
#include <QStringList>

#include "core/tones/Tone.h"

// The melody read from a Standard MIDI File: its tones, or why the file could not be read,
// and what the reading had to change (chords reduced, notes out of range, lengths
// clamped), one sentence each, so that nothing is changed silently.
class MidiMelody {
public:
    static MidiMelody failed(QString error) {
        MidiMelody m;
        m.m_error = std::move(error);
        return m;
    }
    static MidiMelody read(ToneList tones, QStringList changes) {
        MidiMelody m;
        m.m_tones = std::move(tones);
        m.m_changes = std::move(changes);
        return m;
    }

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const ToneList& tones() const { return m_tones; }
    const QStringList& changes() const { return m_changes; }

private:
    MidiMelody() = default;
    QString m_error;
    ToneList m_tones;
    QStringList m_changes;
};
