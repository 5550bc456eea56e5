#pragma once

#include <QRectF>
#include <QSizeF>
#include <vector>

// Where the 48 keys and the four octave labels lie inside their rows, for a key area of a
// given size. The sizes follow the design's figures step by step in single precision, so
// they come out the same to the last digit on every machine. Pure geometry, no state
// beyond the two white-key measures it was fitted to.
class KeyGeometry {
public:
    // Fits the white keys to the key area: in portrait four rows of seven, in landscape
    // two strips of fourteen, as large as the area allows.
    static KeyGeometry fit(QSizeF keyArea, bool portrait);

    float whiteWidth() const { return m_a; }
    float whiteHeight() const { return m_b; }

    // The key's bounds inside its row (row = keyId / 12).
    QRectF keyBounds(int keyId) const;
    // The lines that outline a key of the given size, in the key's own coordinates, each
    // one device pixel thick at the given pixel ratio. White neighbours share one line:
    // each white key draws its left edge and only the last of its row (Si) its right edge
    // too, so no two lines ever stand side by side, at any scale.
    static std::vector<QRectF> outline(int keyId, QSizeF size, double devicePixelRatio);

    // The octave label's place inside its row, and its scale (both axes).
    QPointF labelPosition() const;
    float labelScale() const;

private:
    KeyGeometry(float a, float b) : m_a(a), m_b(b) {}
    float m_a = 0;  // white key width
    float m_b = 0;  // white key height
};
