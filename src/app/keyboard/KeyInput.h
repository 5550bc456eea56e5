#pragma once

#include <QChar>

class NoteEngine;

// Striking keys with the mouse and with the letters a s d f g h j. Every strike asks for
// a full note; the tone timer cuts it at its longest.
class KeyInput {
public:
    explicit KeyInput(NoteEngine& notes) : m_notes(notes) {}

    // Any button, with any modifiers, strikes; again on every press.
    void mouseDown(int keyId);
    // Gliding with Ctrl strikes a key on the first move over it: the strike makes it the
    // active key, so further moves over it do nothing until the mouse leaves it.
    void mouseMove(int keyId, bool ctrl);
    // Releasing the button does not shorten the note: the tone timer ends it.
    void mouseUp(int keyId);
    void mouseEnter(int keyId);
    void mouseLeave(int keyId);
    // A released character: the exact lower-case letters strike the white keys of the
    // row labelled "1", a major scale from its Do; everything else does nothing.
    void letterReleased(QChar letter);

private:
    NoteEngine& m_notes;
};
