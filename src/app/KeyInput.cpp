// Striking keys with the mouse and with the letters a s d f g h j.
#include <array>
#include <utility>

#include "core/keyboard/KeyDesign.h"
#include "app/MainForm.h"

namespace {
// Every strike asks for a full note; the tone timer cuts it at its longest.
constexpr int kStrikeMsec = 1000;

// The letters play the white keys of the row labelled "1", a major scale from its Do.
constexpr std::array<std::pair<char16_t, int>, 7> kLetterKeys = {
    {{u'a', 12}, {u's', 14}, {u'd', 16}, {u'f', 17}, {u'g', 19}, {u'h', 21}, {u'j', 23}}};

bool IsKeyId(int keyId) { return keyId >= 0 && keyId < KeyDesign::KeyCount; }
}  // namespace

// Any button, with any modifiers, strikes; again on every press.
void TMainForm::WhiteKeyMouseDown(int keyId) { Play_Sound(keyId, kStrikeMsec); }
void TMainForm::BlackKeyMouseDown(int keyId) { Play_Sound(keyId, kStrikeMsec); }

// Gliding with Ctrl strikes a key on the first move over it: the strike makes it the
// active key, so further moves over it do nothing until the mouse leaves it.
void TMainForm::WhiteKeyMouseMove(int keyId, bool ctrl) {
    if (ctrl && keyId != FActKeyIndex) Play_Sound(keyId, kStrikeMsec);
}
void TMainForm::BlackKeyMouseMove(int keyId, bool ctrl) {
    if (ctrl && keyId != FActKeyIndex) Play_Sound(keyId, kStrikeMsec);
}

// Releasing the button does not shorten the note: the tone timer ends it.
void TMainForm::WhiteKeyMouseUp(int) {}
void TMainForm::BlackKeyMouseUp(int) {}

void TMainForm::WhiteKeyMouseEnter(int keyId) {
    if (IsKeyId(keyId)) SetKeyColor(FKeyButtons[std::size_t(keyId)], Colors::WhiteHover);
}
void TMainForm::BlackKeyMouseEnter(int keyId) {
    if (IsKeyId(keyId)) SetKeyColor(FKeyButtons[std::size_t(keyId)], Colors::BlackHover);
}

// Leaving gives the base colour whatever the key showed, a sounding note's red too, and
// forgets both key indexes: the note's timer then stops it without restoring a colour.
void TMainForm::WhiteKeyMouseLeave(int keyId) {
    if (IsKeyId(keyId)) SetKeyColor(FKeyButtons[std::size_t(keyId)], Colors::White);
    FActKeyIndex = -1;
    FPriKeyIndex = -1;
}
void TMainForm::BlackKeyMouseLeave(int keyId) {
    if (IsKeyId(keyId)) SetKeyColor(FKeyButtons[std::size_t(keyId)], Colors::Black);
    FActKeyIndex = -1;
    FPriKeyIndex = -1;
}

// The exact lower-case letter strikes; capitals and every other character do nothing.
void TMainForm::KeyChar_PlaySound(QChar KeyChar, bool shift) {
    (void)shift;
    for (const auto& [letter, keyId] : kLetterKeys)
        if (KeyChar.unicode() == letter) {
            Play_Sound(keyId, kStrikeMsec);
            return;
        }
}
