#pragma once

#include <cstdint>

// A 32-bit ARGB colour, alpha in the top byte (the layout of Qt's QRgb).
using Argb = std::uint32_t;

namespace Colors {
inline constexpr Argb White = 0xFFFFFFFF;
inline constexpr Argb Black = 0xFF000000;
inline constexpr Argb WhiteHover = 0xFFA0A0A0;
inline constexpr Argb BlackHover = 0xFF505050;
inline constexpr Argb Sounding = 0xFFFF0000;
}  // namespace Colors
