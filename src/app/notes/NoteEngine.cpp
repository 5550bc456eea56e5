#include "app/notes/NoteEngine.h"

#include <QtGlobal>

#include <utility>

#include "app/MediaPlayer.h"
#include "app/notes/NoteListener.h"
#include "app/ports/Clock.h"
#include "app/ports/ProgramView.h"
#include "core/keyboard/Colors.h"

namespace {
constexpr MediaTime kSlotLength = 10'000'000;  // 1 s per note in the recording
constexpr MediaTime kStartOffset = 1'000'000;  // play from 0.1 s into the slot
// The tone timer as designed: disabled, 200 ms.
constexpr std::uint32_t kToneTimerDesignMs = 200;
}  // namespace

NoteEngine::NoteEngine(ProgramView& view, Clock& clock, MediaPlayer& player)
    : m_view(view), m_clock(clock), m_player(player) {
    for (int i = 0; i < KeyDesign::KeyCount; ++i)
        m_keyColors[std::size_t(i)] = KeyDesign::IsBlack(i) ? Colors::Black : Colors::White;
    // Time up disables the timer, so it fires once per note.
    m_toneTimer = m_clock.createTimer([this] { toneTimeUp(); });
    m_toneTimer->setInterval(kToneTimerDesignMs);
}

NoteEngine::~NoteEngine() = default;

MediaTime NoteEngine::notePosition(int keyId) { return MediaTime(keyId) * kSlotLength + kStartOffset; }

void NoteEngine::start(const QString& recordingPath) { m_player.setFileName(recordingPath); }

void NoteEngine::shutDown() {
    // Silence the note while the player still has its media; this also gives the key its
    // colour.
    stop();
    m_player.clear();
}

void NoteEngine::setStrikeListener(std::function<void(int, int)> listener) {
    m_strikeListener = std::move(listener);
}

void NoteEngine::strike(int keyId, int durationMs, float gain, Source source) {
    m_activeKey = keyId;
    // Each strike gets its own start; nothing waits for, counts or cancels earlier ones.
    m_clock.post([this, keyId, durationMs, gain, source] { startNote(keyId, durationMs, gain, source); });
    if (m_strikeListener) m_strikeListener(keyId, durationMs);
}

void NoteEngine::startNote(int keyId, int durationMs, float gain, Source source) {
    showNote(keyId, durationMs);
    m_playerSounding = KeyDesign::IsKeyId(keyId);
    // Only a key id has a note in the recording: anything else stays silent rather than
    // play from outside it.
    if (m_playerSounding) {
        m_player.setNoteGain(gain);
        m_player.setCurrentTime(notePosition(keyId));
        m_player.play();
        noteBegan(keyId, source);
    }
}

void NoteEngine::light(int keyId, int durationMs) {
    m_activeKey = keyId;
    showNote(keyId, durationMs);
    m_playerSounding = false;
    if (KeyDesign::IsKeyId(keyId)) noteBegan(keyId, Source::Piano);
}

void NoteEngine::toneTimeUp() {
    // A note the player sounds on its own clock ends there; stopping the player now could
    // only cut the note scheduled after it.
    if (m_playerSounding) {
        stop();
        return;
    }
    m_toneTimer->setEnabled(false);
    noteEnded();
    if (KeyDesign::IsKeyId(m_soundingKey)) setKeyColor(m_soundingKey, m_colorToRestore);
}

void NoteEngine::showNote(int keyId, int durationMs) {
    // The countdown restarts for this note, however long the previous one had left.
    m_toneTimer->setEnabled(false);
    m_toneTimer->setInterval(std::uint32_t(qBound(0, durationMs, LongestNoteMSec)));
    m_toneTimer->setEnabled(true);

    // This note cuts the one before it, so that key gets its colour back now; otherwise a
    // key struck while another sounded would stay red. Only a key still showing red is
    // given back (its timer or the mouse may have done it already).
    if (KeyDesign::IsKeyId(m_soundingKey) && keyColor(m_soundingKey) == Colors::Sounding)
        setKeyColor(m_soundingKey, m_colorToRestore);
    m_soundingKey = -1;

    // The key coloured is the one this note is for. When the mouse has left the key since
    // the strike (no active key) no key is coloured and none will be restored.
    if (KeyDesign::IsKeyId(m_activeKey) && KeyDesign::IsKeyId(keyId)) {
        m_colorToRestore = keyColor(keyId);
        setKeyColor(keyId, Colors::Sounding);
        m_soundingKey = keyId;
    }
}

void NoteEngine::noteBegan(int keyId, Source source) {
    noteEnded();  // the note before is cut by this one
    m_soundingNote = keyId;
    m_soundingSource = source;
    if (m_noteListener) m_noteListener->noteStarted(keyId, source == Source::MidiIn);
}

void NoteEngine::noteEnded() {
    if (m_soundingNote < 0) return;
    const int keyId = std::exchange(m_soundingNote, -1);
    if (m_noteListener) m_noteListener->noteStopped(keyId, m_soundingSource == Source::MidiIn);
}

// The key index is kept, so a second call restores the same colour again.
void NoteEngine::stop() {
    m_player.stop();
    noteEnded();
    m_toneTimer->setEnabled(false);
    if (KeyDesign::IsKeyId(m_soundingKey)) setKeyColor(m_soundingKey, m_colorToRestore);
}

void NoteEngine::hover(int keyId) {
    if (KeyDesign::IsKeyId(keyId))
        setKeyColor(keyId, KeyDesign::IsBlack(keyId) ? Colors::BlackHover : Colors::WhiteHover);
}

void NoteEngine::leave(int keyId) {
    if (KeyDesign::IsKeyId(keyId))
        setKeyColor(keyId, KeyDesign::IsBlack(keyId) ? Colors::Black : Colors::White);
    m_activeKey = -1;
    m_soundingKey = -1;
}

Argb NoteEngine::keyColor(int keyId) const {
    return KeyDesign::IsKeyId(keyId) ? m_keyColors[std::size_t(keyId)] : 0;
}

void NoteEngine::setKeyColor(int keyId, Argb color) {
    if (!KeyDesign::IsKeyId(keyId)) return;
    m_keyColors[std::size_t(keyId)] = color;
    m_view.setKeyColor(keyId, color);
}
