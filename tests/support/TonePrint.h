#pragma once

// Readable GoogleTest output for tones: "60:4" instead of raw bytes.
#include <ostream>

#include "core/tones/Tone.h"

inline void PrintTo(const Tone& t, std::ostream* os) {
    *os << int(t.keyId()) << ':' << int(t.duration());
}
