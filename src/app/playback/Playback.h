#pragma once

#include <cstdint>

class Clock;
class NoteEngine;
class ProgramView;
class Recorder;
class Tempo;

// Playback of the tone list: the tempo buttons, the play button, the run with its
// progress bar. A run plays one tone after the other on the UI thread; the wait for a
// tone keeps the window alive (events, timers and note starts run meanwhile), so the
// list may change and the play button may be pressed again during a run.
class Playback {
public:
    Playback(ProgramView& view, Clock& clock, NoteEngine& notes, Recorder& recorder, Tempo& tempo);

    // The S, N and F buttons (Tempo::Choice). A run takes the new tempo from its next tone.
    void chooseTempo(int choice);
    // Starts a run, or asks the one in progress to stop after its current tone.
    void togglePlay();
    // Asks a run to stop after its current tone (load, save and closing do).
    void stopAfterCurrentTone() { m_wanted = false; }

    // A run is wanted (the play button was pressed and the run has not ended).
    bool playing() const { return m_wanted; }
    // A run is on the UI thread's stack, inside a tone's wait. The window must not be
    // destroyed then: the owner asks it to stop and lets it unwind first.
    bool running() const { return m_running; }

private:
    void run();
    void playTone(std::uint8_t keyId, std::uint8_t duration);
    std::uint32_t toneWait(std::uint32_t ms);
    void delay(std::uint32_t ms);

    ProgramView& m_view;
    Clock& m_clock;
    NoteEngine& m_notes;
    Recorder& m_recorder;
    Tempo& m_tempo;
    bool m_wanted = false;
    bool m_pending = false;    // a run has been posted and has not begun
    bool m_running = false;
    std::uint32_t m_toneDue = 0;  // tick at which the current tone is due to end
};
