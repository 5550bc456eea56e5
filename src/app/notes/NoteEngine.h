#pragma once

#include "core/keyboard/Colors.h"
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "app/MediaPlayer.h"
#include "core/keyboard/KeyDesign.h"

class Clock;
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

    // Strikes keyId for durationMs (cut at the longest note the recording holds). Who
    // listens to strikes (the recorder) hears of it at once, before the note sounds.
    void strike(int keyId, int durationMs);
    void setStrikeListener(std::function<void(int keyId, int durationMs)> listener);
    // A note the player sounds on its own clock (playback schedules its notes ahead): the
    // key shows red for durationMs (cut as a strike is), as for a strike, but nothing is
    // asked of the player, now or when the time is up; the next note start gives the key
    // its colour back sooner. Strike listeners do not hear of it.
    void light(int keyId, int durationMs);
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
    void startNote(int keyId, int durationMs);
    void showNote(int keyId, int durationMs);
    void toneTimeUp();

    ProgramView& m_view;
    Clock& m_clock;
    MediaPlayer& m_player;
    std::unique_ptr<Timer> m_toneTimer;
    std::function<void(int, int)> m_strikeListener;
    std::array<Argb, KeyDesign::KeyCount> m_keyColors{};
    int m_activeKey = -1;     // the key the latest strike asked for; -1 once the mouse left
    int m_soundingKey = -1;   // the key coloured by the latest note start
    Argb m_colorToRestore = 0;
    bool m_playerSounding = false;  // the latest note start asked the player to sound
};
