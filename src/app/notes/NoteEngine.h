#pragma once

#include "core/keyboard/Colors.h"
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "app/MediaPlayer.h"
#include "core/keyboard/KeyDesign.h"

class Clock;
class NoteListener;
class ProgramView;
class Timer;

// The note engine: every note is a stretch of one recording of the 48 notes, one per
// second, played by the one media player; the tone timer ends it, and the key shows red
// meanwhile. It also owns what colour each key shows, since a sounding note has to give
// its key back the colour it had (hovered or plain).
//
// A strike does not sound at once: the note starts on the UI thread once the caller has
// returned to the event loop (posted through the clock), as every input handler expects.
class NoteEngine {
public:
    NoteEngine(ProgramView& view, Clock& clock, MediaPlayer& player);
    ~NoteEngine();
    NoteEngine(const NoteEngine&) = delete;
    NoteEngine& operator=(const NoteEngine&) = delete;

    // A note never sounds longer than this, so that it never reaches into the next note of
    // the recording.
    static constexpr int LongestNoteMSec = 880;
    // Where key keyId's note begins in the recording (100-ns units).
    static MediaTime notePosition(int keyId);

    // Loads the note recording; an empty path leaves every note silent (keys still light).
    void start(const QString& recordingPath);
    // Silences the piano, gives the key its colour back and unloads the recording.
    void shutDown();

    // Where a strike came from: the piano itself (mouse, letters, playback) or the MIDI
    // input, whose notes are not sent back out.
    enum class Source { Piano, MidiIn };

    // Strikes keyId for durationMs (cut at the longest note the recording holds) at gain
    // times the recording's own loudness (0..1). Who listens to strikes (the recorder)
    // hears of it at once, before the note sounds.
    void strike(int keyId, int durationMs, float gain = 1.0f, Source source = Source::Piano);
    void setStrikeListener(std::function<void(int keyId, int durationMs)> listener);
    // A note the player sounds on its own clock (playback schedules its notes ahead): the
    // key shows red for durationMs (cut as a strike is), as for a strike, but nothing is
    // asked of the player, now or when the time is up; the next note start gives the key
    // its colour back sooner. Strike listeners do not hear of it; note listeners do.
    void light(int keyId, int durationMs);
    // Who follows each note as it starts and stops sounding (the MIDI output); not owned.
    void setNoteListener(NoteListener* listener) { m_noteListener = listener; }
    // Silences the piano and gives the last sounding key its colour back.
    void stop();

    // The mouse over a key, and leaving it: leaving gives the base colour whatever the key
    // showed, a sounding note's red too, and forgets the active and sounding keys.
    void hover(int keyId);
    void leave(int keyId);
    // The key struck last while the mouse has not left it; -1 for none.
    int activeKey() const { return m_activeKey; }

    Argb keyColor(int keyId) const;
    void setKeyColor(int keyId, Argb color);

private:
    void startNote(int keyId, int durationMs, float gain, Source source);
    void showNote(int keyId, int durationMs);
    void noteBegan(int keyId, Source source);
    void noteEnded();
    void toneTimeUp();

    ProgramView& m_view;
    Clock& m_clock;
    MediaPlayer& m_player;
    std::unique_ptr<Timer> m_toneTimer;
    std::function<void(int, int)> m_strikeListener;
    NoteListener* m_noteListener = nullptr;
    int m_soundingNote = -1;  // the key whose note the player sounds now; -1 for none
    Source m_soundingSource = Source::Piano;
    std::array<Argb, KeyDesign::KeyCount> m_keyColors{};
    int m_activeKey = -1;     // the key the latest strike asked for; -1 once the mouse left
    int m_soundingKey = -1;   // the key coloured by the latest note start
    Argb m_colorToRestore = 0;
    bool m_playerSounding = false;  // the latest note start asked the player to sound
};
