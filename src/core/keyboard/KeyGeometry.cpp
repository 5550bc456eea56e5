/*
 * Fits the white-key width a and height b to the key area, then places each key and octave label
 * inside its row from those two measures. Call fit first; keyBounds, labelPosition and labelScale
 * read the fitted values, while outline needs only a key's drawn size.
 */
#include "core/keyboard/KeyGeometry.h"

#include "core/keyboard/KeyDesign.h"

namespace {
// Keys sit 5 below the top of their row.
constexpr float kKeyTop = 5;
// A label sits 5 in from its Do key and is drawn at scale 1 on a 60-wide key.
constexpr float kLabelInset = 5;
constexpr float kLabelUnitKey = 60;
}  // namespace

KeyGeometry KeyGeometry::fit(QSizeF keyArea, bool portrait) {
    const float W = float(keyArea.width());
    const float H = float(keyArea.height());
    float a = 0, b = 0;
    if (portrait) {
        // In portrait, seven keys plus 20 fill the width, at least 50 each, and a key is 2.5 times
        // as high as it is wide. Example: 390×700 gives a = 370/7 ≈ 52.86 and b ≈ 132.1. The area
        // ratio of 0.557 is below the keys' 410/568.6 ≈ 0.721, so the width stays the limit; a
        // relatively wider area lets the height limit instead.
        a = (W - 20.0f) / 7.0f;
        if (a < 50.0f) a = 50.0f;
        b = a / 0.4f;
        const float areaRatio = W / H;
        const float keysRatio = (7.0f * a + 40.0f) / (4.0f * b + 40.0f);
        if (areaRatio > keysRatio) {
            b = (H - 40.0f) / 4.0f;
            a = b * 0.4f;
        }
    } else {
        // Landscape mirrors this: two strips fill the height, each at least 100 high, and fourteen
        // keys too wide for the area switch the limit to the width.
        b = (H - 40.0f) / 2.0f;
        if (b < 100.0f) b = 100.0f;
        a = b * 0.4f;
        const float keysRatio = (14.0f * a + 40.0f) / (2.0f * b + 40.0f);
        const float areaRatio = W / H;
        if (keysRatio > areaRatio) {
            a = (W - 60.0f) / 14.0f;
            b = a / 0.4f;
        }
    }
    return KeyGeometry(a, b);
}

QRectF KeyGeometry::keyBounds(int keyId) const {
    const int semitone = keyId % KeyDesign::KeysPerRow;
    for (std::size_t p = 0; p < KeyDesign::WhiteSemitones.size(); ++p) {
        if (KeyDesign::WhiteSemitones[p] != semitone) continue;
        // Summed key by key, not multiplied: the edges must match the design's running sum.
        float x = 0;
        for (std::size_t i = 0; i < p; ++i) x = x + m_a;
        return QRectF(x, kKeyTop, m_a, m_b);
    }
    // A black key is 0.7 of a white key wide and half as high, centred on a white border. With a =
    // 60, Do# has x = 60 − 21 = 39.
    const float c = m_a * 0.7f;
    const float d = m_b * 0.5f;
    for (std::size_t p = 0; p < KeyDesign::BlackSemitones.size(); ++p) {
        if (KeyDesign::BlackSemitones[p] != semitone) continue;
        const float x = float(KeyDesign::BlackFactors[p]) * m_a - c / 2.0f;
        return QRectF(x, kKeyTop, c, d);
    }
    // A negative keyId leaves a negative remainder that matches neither table, so the rectangle is
    // empty.
    return {};
}

QPointF KeyGeometry::labelPosition() const { return QPointF(kLabelInset, KeyDesign::LabelY); }

float KeyGeometry::labelScale() const { return m_a / kLabelUnitKey; }

std::vector<QRectF> KeyGeometry::outline(int keyId, QSizeF size, double devicePixelRatio) {
    // A ratio of zero or less counts as 1, so the lines are then one layout unit thick.
    const double line = 1.0 / (devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return {};
    std::vector<QRectF> lines{QRectF(0, 0, w, line), QRectF(0, h - line, w, line), QRectF(0, 0, line, h)};
    const bool lastOfRow = keyId % KeyDesign::KeysPerRow == KeyDesign::WhiteSemitones.back();
    if (KeyDesign::IsBlack(keyId) || lastOfRow) lines.emplace_back(w - line, 0, line, h);
    return lines;
}
