#include "core/tones/Tempo.h"

#include <cmath>

void Tempo::choose(int choice) {
    switch (choice) {
        case Slow: m_factor = 50; break;
        case Normal: m_factor = 25; break;
        case Fast: m_factor = 10; break;
        default: break;
    }
}

std::uint32_t Tempo::msOf(std::uint8_t count) const {
    return std::uint32_t(count) * 125u * m_factor / 50u;
}

std::uint8_t Tempo::countOf(std::int32_t ms) const {
    // Computed in this order in double precision so that recordings convert the same way
    // on every machine.
    const double x = double(ms) / 125.0 * 50.0 / double(m_factor);
    // A count never is 0, and an interval longer than 255 counts (a long pause, or the
    // first key measured from tick 0) is held at the longest count the tone can carry.
    // The comparisons are written so that NaN also ends at 1.
    if (!(x >= 0.5)) return 1;
    if (x >= 255) return 255;
    // nearbyint in the default rounding mode: a half goes to the even neighbour.
    const double r = std::nearbyint(x);
    return r < 1 ? 1 : std::uint8_t(r);
}
