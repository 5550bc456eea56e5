#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/tones/Tone.h"

class Clock;
class Dialogs;
class MediaPlayer;
class NoteEngine;
class ProgramView;
class Recorder;
class Tempo;
class Timer;

// Playback of the tone list: the tempo buttons, the play button, the run with its
// progress bar.
//
// A run hands its notes to the player ahead of time, each with the audio clock frame at
// which it must start, so the melody keeps its time when the UI thread is held up (by a
// slow handler, a dialog, a loaded machine). The UI thread only follows: a timer lights
// each key as its note is heard and moves the progress bar as each tone ends. Nothing
// waits on the UI thread's stack, so the window stays responsive and can close at once.
class Playback {
public:
    Playback(ProgramView& view, Clock& clock, Dialogs& dialogs, NoteEngine& notes, MediaPlayer& player,
             Recorder& recorder, Tempo& tempo);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // The S, N and F buttons (Tempo::Choice). A run takes the new tempo from its next tone.
    void chooseTempo(int choice);
    // Starts a run, or asks the one in progress to stop after its current tone. With no
    // tones there is nothing to play, and a toast says so.
    void togglePlay();
    // Asks a run to stop after its current tone (load and save do).
    void stopAfterCurrentTone();
    // Ends a run now: what is queued is dropped and the sounding note fades (closing).
    void stopNow();

    // A run is wanted (the play button was pressed and the run has not ended); the play
    // button shows that it will stop.
    bool playing() const { return m_wanted; }
    // A run is in progress: tones of it are still to be heard.
    bool running() const { return m_running; }

private:
    // A tone handed over (or a rest), from the start frame of its note to its end.
    struct Queued {
        std::size_t index;  // in the tone list
        Tone tone;          // as it stood there when handed over
        int keyId;          // -1 for a rest
        std::uint32_t ms;
        std::int64_t origin;    // the schedule it belongs to ...
        std::uint64_t startMs;  // ... and where it starts in it
        std::int64_t start, end;
    };

    void run();
    void step();
    void scheduleAhead(std::int64_t now);
    void dropQueuedFrom(std::int64_t frame);
    void showTone(const Queued& tone);
    void toneEnded(const Queued& tone);
    void finish(bool complete);
    void setWanted(bool wanted);
    std::int64_t audioNow();
    std::int64_t safeFrame(std::int64_t now) const;
    std::int64_t nextStart() const;

    ProgramView& m_view;
    Clock& m_clock;
    Dialogs& m_dialogs;
    NoteEngine& m_notes;
    MediaPlayer& m_player;
    Recorder& m_recorder;
    Tempo& m_tempo;
    std::unique_ptr<Timer> m_timer;
    bool m_wanted = false;
    bool m_pending = false;  // a run has been posted and has not begun
    bool m_running = false;
    std::deque<Queued> m_queue;  // handed over, not yet heard
    bool m_hasCurrent = false;   // a tone is being heard
    Queued m_current{};
    // The tone to hand over next, and where it starts: ms into the schedule that began at
    // frame m_origin. Counting in ms keeps a long melody from drifting by rounding.
    std::size_t m_next = 0;
    std::int64_t m_origin = 0;
    std::uint64_t m_nextMs = 0;
    // Where the audio clock stood at which tick: while it stands still (no output, or an
    // output waking up) the run goes on by the UI clock from there.
    std::int64_t m_anchorFrame = -1;
    std::uint32_t m_anchorTick = 0;
};
