#pragma once

#include <cstdint>

// A 32-bit ARGB colour, alpha in the top byte.
using TAlphaColor = std::uint32_t;

// A position in the note recording in units of 100 ns (10,000,000 per second).
using TMediaTime = std::int64_t;

namespace Colors {
inline constexpr TAlphaColor White = 0xFFFFFFFF;
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor WhiteHover = 0xFFA0A0A0;
inline constexpr TAlphaColor BlackHover = 0xFF505050;
inline constexpr TAlphaColor Sounding = 0xFFFF0000;
}  // namespace Colors
