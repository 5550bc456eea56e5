#pragma once

#include <cstdint>

// How tones map to MIDI time and notes, shared by the MIDI file reader and writer.
namespace MidiTiming {

inline constexpr int FirstKeyId = 14;    // the KeyId of key 0
inline constexpr int LowestNote = 48;    // the MIDI note of key 0
inline constexpr int Velocity = 100;
inline constexpr std::uint32_t TicksPerQuarter = 96;
inline constexpr std::uint32_t TicksPerCount = 12;  // a count is a 32nd note
inline constexpr int DefaultTempoFactor = 25;

// One count lasts 2.5 x tempoFactor ms; a factor outside 1..800 is taken as N (25).
inline std::int64_t microsecondsPerCount(int tempoFactor) {
    return 2500 * std::int64_t(tempoFactor > 0 && tempoFactor <= 800 ? tempoFactor : DefaultTempoFactor);
}
inline std::uint32_t microsecondsPerQuarter(int tempoFactor) {
    return std::uint32_t(microsecondsPerCount(tempoFactor) * (TicksPerQuarter / TicksPerCount));
}

}  // namespace MidiTiming
