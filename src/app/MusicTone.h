#pragma once

#include <cstdint>
#include <vector>

// One tone: exactly two bytes. KeyId is the key id plus 14 (recorded tones hold 14..61,
// tones read from a file 0..89); Duration is a count, 1..255, whose length in ms depends
// on the tempo (one count is 2.5 x tempo factor ms).
struct TMusicTone {
    std::uint8_t KeyId = 0;
    std::uint8_t Duration = 1;
    friend bool operator==(const TMusicTone&, const TMusicTone&) = default;
};
static_assert(sizeof(TMusicTone) == 2);

// The ordered tone list; tones are held by value.
using TMusicTones = std::vector<TMusicTone>;
