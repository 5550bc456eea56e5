#pragma once

#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cmath>

// Layout units to whole pixels. Edges are rounded, not sizes, so neighbours that share an
// edge in layout units share it on screen too: no gaps, no overlaps between keys.
inline QRect toPixels(const QRectF& r) {
    const int left = int(std::lround(r.x())), top = int(std::lround(r.y()));
    const int right = int(std::lround(r.x() + r.width())), bottom = int(std::lround(r.y() + r.height()));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
