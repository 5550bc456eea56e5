#pragma once

// Who follows the notes the engine sounds, whatever started them (a key, a letter,
// playback or the MIDI input). One note sounds at a time: a note that starts ends the
// one before it, and that one is reported stopped first.
class NoteListener {
  public:
    virtual ~NoteListener() = default;
    // keyId started to sound; fromMidi when the strike came in through the MIDI input.
    virtual void noteStarted(int keyId, bool fromMidi) = 0;
    // keyId, reported started before, no longer sounds (its fade has begun).
    virtual void noteStopped(int keyId, bool fromMidi) = 0;
};
