/*
 * Turns mouse and letter events into NoteEngine calls; every strike asks for 1000 ms, which the
 * engine cuts to its longest note.
 */
#include "app/keyboard/KeyInput.h"

#include <array>
#include <utility>

#include "app/notes/NoteEngine.h"

namespace {
constexpr int kStrikeMsec = 1000;

// From key 12 the steps are 2, 2, 1, 2, 2, 2, the whole and half steps of a major scale.
constexpr std::array<std::pair<char16_t, int>, 7> kLetterKeys = {
    {{u'a', 12}, {u's', 14}, {u'd', 16}, {u'f', 17}, {u'g', 19}, {u'h', 21}, {u'j', 23}}};
}  // namespace

void KeyInput::mouseDown(int keyId) { m_notes.strike(keyId, kStrikeMsec); }

void KeyInput::mouseMove(int keyId, bool ctrl) {
    // strike sets the active key at once and leave resets it, so a glide strikes once per pass.
    if (ctrl && keyId != m_notes.activeKey()) m_notes.strike(keyId, kStrikeMsec);
}

void KeyInput::mouseUp(int) {}

void KeyInput::mouseEnter(int keyId) { m_notes.hover(keyId); }

void KeyInput::mouseLeave(int keyId) { m_notes.leave(keyId); }

void KeyInput::letterReleased(QChar letter) {
    for (const auto& [character, keyId] : kLetterKeys)
        if (letter.unicode() == character) {
            m_notes.strike(keyId, kStrikeMsec);
            return;
        }
}
