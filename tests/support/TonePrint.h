#pragma once

// Readable GoogleTest output for tones: "60:4" instead of raw bytes.
#include <ostream>

#include "app/MusicTone.h"

inline void PrintTo(const TMusicTone& t, std::ostream* os) {
    *os << int(t.KeyId) << ':' << int(t.Duration);
}
