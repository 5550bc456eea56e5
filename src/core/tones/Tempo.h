#pragma once

#include <cstdint>

// The playback tempo: a factor of 50 (S), 25 (N, as the window opens) or 10 (F). One
// duration count lasts 2.5 x factor ms, so recorded lengths and played lengths convert
// through the same factor.
class Tempo {
public:
    enum Choice { Slow = 0, Normal = 1, Fast = 2 };

    // Anything but the three choices leaves the tempo as it is.
    void choose(int choice);
    std::uint8_t factor() const { return m_factor; }

    // The length in ms of a tone of count counts.
    std::uint32_t msOf(std::uint8_t count) const;
    // The count nearest to ms, 1..255 (a half goes to the even neighbour).
    std::uint8_t countOf(std::int32_t ms) const;

private:
    std::uint8_t m_factor = 25;
};
