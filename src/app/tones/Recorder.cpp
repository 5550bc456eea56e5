#include "app/tones/Recorder.h"

#include <limits>

#include "app/notes/NoteEngine.h"
#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"
#include "app/ports/ProgramView.h"
#include "core/tones/Tempo.h"

Recorder::Recorder(ProgramView& view, Clock& clock, Dialogs& dialogs, NoteEngine& notes,
                   const Tempo& tempo)
    : m_view(view), m_clock(clock), m_dialogs(dialogs), m_notes(notes), m_tempo(tempo) {}

void Recorder::setRecording(bool on) {
    m_notes.stop();
    m_recording = on;
    // Recording is already on while the question is up: declining keeps the tones and the
    // new ones are appended after them.
    if (on) askClear();
    m_view.setRecording(on);
}

void Recorder::strikeHeard(int keyId, int durationMs) {
    if (!m_recording) return;
    if (!m_tones.empty()) {
        // Unsigned, so a wrap of the tick count costs nothing; an interval beyond the
        // signed range (some 25 days) is still a long one, not a negative one.
        const std::uint32_t elapsed = m_clock.tickCount() - m_lastStrike;
        const std::int32_t ms = elapsed > std::uint32_t(std::numeric_limits<std::int32_t>::max())
                                    ? std::numeric_limits<std::int32_t>::max()
                                    : std::int32_t(elapsed);
        m_tones.back().setDuration(m_tempo.countOf(ms));
    }
    m_tones.push_back(Tone(std::uint8_t((keyId + 14) % 256), m_tempo.countOf(durationMs)));
    m_lastStrike = m_clock.tickCount();
}

void Recorder::askClear() {
    if (m_tones.empty()) return;
    const QString question =
        QStringLiteral("Clear Current [%1] Tone Data?").arg(qulonglong(m_tones.size()));
    m_dialogs.showConfirmDialog(question, [this] { clear(); }, nullptr);
}

void Recorder::clear() {
    m_notes.stop();
    m_tones.clear();
}
