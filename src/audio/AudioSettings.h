#pragma once

// How the piano's sound output is set up, from the environment.

// How far ahead of the listener the sound server mixes, in frames: the delay of a struck
// note, and the time the server has before the sound card runs dry. The output keeps a much
// longer queue of its own filled (so a busy machine does not make the stream run dry) and
// writes each new note over that queue just where the server reads next, so the queue adds
// nothing to a note's delay. Measured figures: the README's Sound section.
inline constexpr int kDefaultAudioBufferFrames = 256;
// Environment variable that overrides it: a power of two from 32 to 8192.
inline constexpr const char* kAudioBufferVariable = "PIANO_AUDIO_BUFFER";

// The distance to use: PIANO_AUDIO_BUFFER when it is set to a power of two from 32 to
// 8192, otherwise the default (a value that is set but unusable is reported in one line).
int audioBufferFrames();

// Environment variable that turns the output off: "none" opens no sound server at all.
inline constexpr const char* kAudioOutputVariable = "PIANO_AUDIO_OUTPUT";

// False when the environment asks for no output.
bool audioOutputWanted();
