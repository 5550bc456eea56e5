#include "app/playback/Playback.h"

#include <algorithm>

#include "app/notes/NoteEngine.h"
#include "app/ports/Clock.h"
#include "app/ports/ProgramView.h"
#include "app/tones/Recorder.h"
#include "core/keyboard/KeyDesign.h"
#include "core/tones/Tempo.h"

namespace {
// Longest time the UI thread sleeps without looking at its events.
constexpr std::uint32_t WaitSliceMSec = 30;
// A tone that begins later than this after it was due means the run was held up, not
// merely delayed: the schedule starts afresh rather than catching up.
constexpr std::uint32_t HeldUpMSec = 250;
// Tone key ids that name one of the 48 keys (key id + 14).
constexpr int FirstKeyId = 14;
}  // namespace

Playback::Playback(ProgramView& view, Clock& clock, NoteEngine& notes, Recorder& recorder, Tempo& tempo)
    : m_view(view), m_clock(clock), m_notes(notes), m_recorder(recorder), m_tempo(tempo) {}

void Playback::chooseTempo(int choice) { m_tempo.choose(choice); }

void Playback::togglePlay() {
    m_wanted = !m_wanted;
    if (!m_wanted) return;  // a stop request: the run ends after its current tone
    // Off and on again while a run is waiting out a tone (or about to begin): the run in
    // progress sees the flag set again and simply carries on; a second run on top of it
    // would play the list twice over, interleaved.
    if (m_pending || m_running) return;
    m_pending = true;
    // The list is taken when the run begins on the UI thread, not now.
    m_clock.post([this] {
        m_pending = false;
        run();
    });
}

void Playback::run() {
    // The waits process events, so a run could be asked for from inside another's wait.
    if (m_running) return;
    m_running = true;
    struct RunEnd {
        bool& running;
        ~RunEnd() { running = false; }
    } runEnd{m_running};

    m_view.setProgress(0);
    m_recorder.setRecording(false);
    m_notes.stop();
    m_wanted = true;
    m_toneDue = m_clock.tickCount();  // the first tone is due now
    // The list may be cleared, reloaded or extended during a tone's wait: its count is read
    // anew around every tone, and a tone is copied before it is played.
    const ToneList& list = m_recorder.tones();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Tone tone = list[i];
        playTone(tone.keyId(), tone.duration());
        const std::size_t count = list.size();
        if (i < count) m_view.setProgress(double(i) / double(count) * 100.0);
        if (!m_wanted) return;  // stopped: the bar keeps its value
    }
    m_wanted = false;
    m_view.setProgress(0);
}

void Playback::playTone(std::uint8_t keyId, std::uint8_t duration) {
    const int key = int(keyId) - FirstKeyId;
    const std::uint32_t ms = m_tempo.msOf(duration);
    if (!KeyDesign::IsKeyId(key)) {
        // A key id that names no key (files may hold 0..89): the tone keeps its place in
        // time as a rest and touches no key and no part of the recording.
        delay(toneWait(ms));
        return;
    }
    const Argb before = m_notes.keyColor(key);
    m_notes.strike(key, int(ms));
    delay(toneWait(ms));
    m_notes.setKeyColor(key, before);
}

std::uint32_t Playback::toneWait(std::uint32_t ms) {
    const std::uint32_t now = m_clock.tickCount();
    // A tone is due to end its length after the one before it was due to end. Restoring a
    // colour, moving the progress bar, requesting the next note and the machine's own
    // hiccups make each tone begin a little late; left alone, that adds up to tenths of a
    // second over a piece. So the lateness is made up from the following waits, though
    // never more than half a tone at a time, so that short tones are not swallowed in a
    // rush. A run held up for longer (by a dialog, say) starts a new schedule from now.
    const std::uint32_t late = now - m_toneDue;
    if (!m_running || late > HeldUpMSec) {
        m_toneDue = now + ms;
        return ms;
    }
    m_toneDue += ms;
    return ms - std::min(late, ms / 2);
}

void Playback::delay(std::uint32_t ms) {
    const std::uint32_t start = m_clock.tickCount();
    for (;;) {
        if (m_clock.tickCount() - start >= ms) return;
        m_clock.processEvents();
        // Events may have taken a while: wait only what is left, at most one slice, so
        // the wait ends on time instead of up to a slice late. Events that come in
        // meanwhile (the note start above all) run at once where the clock can wait on
        // them.
        const std::uint32_t elapsed = m_clock.tickCount() - start;
        if (elapsed >= ms) return;
        m_clock.waitForEvents(std::min(WaitSliceMSec, ms - elapsed));
    }
}
