#pragma once

#include <cstdint>
#include <vector>

// One tone: exactly two bytes. The key id is the piano key plus 14 (recorded tones hold
// 14..61, tones read from a file 0..89); the duration is a count, 1..255, whose length in
// ms depends on the tempo (one count is 2.5 x tempo factor ms).
class Tone {
public:
    constexpr Tone() = default;
    constexpr Tone(std::uint8_t keyId, std::uint8_t duration) : m_keyId(keyId), m_duration(duration) {}

    constexpr std::uint8_t keyId() const { return m_keyId; }
    constexpr std::uint8_t duration() const { return m_duration; }
    constexpr void setDuration(std::uint8_t duration) { m_duration = duration; }

    friend constexpr bool operator==(const Tone&, const Tone&) = default;

private:
    std::uint8_t m_keyId = 0;
    std::uint8_t m_duration = 1;
};
static_assert(sizeof(Tone) == 2);

// The ordered tone list; tones are held by value.
using ToneList = std::vector<Tone>;
