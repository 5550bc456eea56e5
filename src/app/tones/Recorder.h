#pragma once

#include <cstdint>

#include "core/tones/Tone.h"

class Clock;
class Dialogs;
class NoteEngine;
class ProgramView;
class Tempo;

// The tone list and recording: while recording is on, every strike is appended, and the
// time to the next strike becomes the tone's length in counts at the current tempo.
class Recorder {
public:
    Recorder(ProgramView& view, Clock& clock, Dialogs& dialogs, NoteEngine& notes,
             const Tempo& tempo);

    const ToneList& tones() const { return m_tones; }
    // The list for the commands that fill it from files.
    ToneList& tones() { return m_tones; }

    // True when the list holds tones that differ from what it held when it was last saved
    // or loaded, however it was changed: losing them needs a question first.
    bool unsaved() const { return !m_tones.empty() && m_tones != m_savedTones; }
    // The list was just saved to a file or loaded from files.
    void markSaved() { m_savedTones = m_tones; }

    bool recording() const { return m_recording; }
    // Switching on asks whether to clear a list that holds tones; declining keeps them and
    // the new ones are appended after them. The record button shows the state.
    void setRecording(bool on);
    void toggleRecording() { setRecording(!m_recording); }
    // Ends recording without touching the record button, as closing the window does.
    void endQuietly() { m_recording = false; }

    // A strike while recording: the earlier tone lasts until now, and the new one gets
    // the strike's own length until the next strike tells better.
    void strikeHeard(int keyId, int durationMs);

    // Asks "Clear Current [n] Tone Data?" and clears on OK; nothing when the list is empty.
    void askClear();
    // Silences the piano and empties the list.
    void clear();

private:
    ProgramView& m_view;
    Clock& m_clock;
    Dialogs& m_dialogs;
    NoteEngine& m_notes;
    const Tempo& m_tempo;
    ToneList m_tones;
    ToneList m_savedTones;  // the list as last saved or loaded
    bool m_recording = false;
    std::uint32_t m_lastStrike = 0;
};
