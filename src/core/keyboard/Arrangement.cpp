#include "core/keyboard/Arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>

QRectF Arrangement::bounds(const QString& name) const {
    for (const Placement& p : m_placements)
        if (p.name() == name) return p.bounds();
    return {};
}

namespace WindowLayout {

namespace {
// The tempo group: 36 per button plus 10.
constexpr float kTempoGroup = float(TempoButtons.size()) * ToolButton + 10;
// The commands, one after the other from the toolbar's start.
constexpr float kCommands = float(CommandButtons.size()) * ToolButton;
// The least white key of a portrait row, and what a row adds around its seven keys.
constexpr float kLeastPortraitKey = 50;
constexpr float kPortraitRowExtra = 20;
}  // namespace

QSize MinimumWindowSize() {
    const float toolbar = kCommands + kTempoGroup;
    const float keys = 7 * kLeastPortraitKey + kPortraitRowExtra;
    const float width = std::max(toolbar, keys) + 2 * Margin;
    const float height = toolbar + 2 * Margin + TabHeight;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSizeF PageSize(int width, int height) {
    return {float(width) - 2 * Margin, float(height) - 2 * Margin - TabHeight};
}

QSizeF KeyAreaSize(int width, int height, bool landscape) {
    const QSizeF page = PageSize(width, height);
    const float bars = ToolButton + Progress;
    if (landscape) return {page.width() - bars, page.height()};
    return {page.width(), page.height() - bars};
}

Arrangement Arrange(int width, int height, bool landscape, float a, float b) {
    Arrangement out(landscape);
    auto place = [&out](const char* name, double x, double y, double w, double h) {
        out.place(QString::fromLatin1(name), QRectF(x, y, w, h));
    };

    const QSizeF page = PageSize(width, height);
    const double pw = page.width(), ph = page.height();
    const QSizeF keys = KeyAreaSize(width, height, landscape);
    const double rowHeight = double(b) + RowPadding;

    place("tcMain", Margin, Margin, double(width) - 2 * Margin, double(height) - 2 * Margin);

    if (!landscape) {
        // Connection page: device panel across the top, a third of the window high.
        const double top = double(height) / 3;
        place("loConnect", 0, 0, pw, top);
        place("spltDevices", 0, top, pw, Splitter);
        place("loLog", 0, top + Splitter, pw, ph - top - Splitter);

        // Program page: toolbar on top with the commands from the left and the tempo group
        // at the right end, the progress bar under it, the keys below.
        place("tlbarPiano", 0, 0, pw, ToolButton);
        for (std::size_t i = 0; i < CommandButtons.size(); ++i)
            place(CommandButtons[i], double(i) * ToolButton, 0, ToolButton, ToolButton);
        // At the toolbar's end, but never over the commands when the page is too narrow.
        place("loTlbarRight", std::max(double(kCommands), pw - kTempoGroup), 0, kTempoGroup, ToolButton);
        for (std::size_t i = 0; i < TempoButtons.size(); ++i)
            place(TempoButtons[i], double(i) * ToolButton, 0, ToolButton, ToolButton);
        place("prsbarPlay", 0, ToolButton, pw, Progress);
        place("loPianos", 0, ToolButton + Progress, keys.width(), keys.height());

        // Rows one above the other, highest octave on top.
        place("loPiano34", 0, 0, keys.width(), 2 * rowHeight);
        place("loPiano12", 0, 2 * rowHeight, keys.width(), 2 * rowHeight);
        place("loPiano4", 0, 0, keys.width(), rowHeight);
        place("loPiano3", 0, rowHeight, keys.width(), rowHeight);
        place("loPiano2", 0, 0, keys.width(), rowHeight);
        place("loPiano1", 0, rowHeight, keys.width(), rowHeight);
    } else {
        // Connection page: device panel along the left, a third of the window wide.
        const double left = double(width) / 3;
        place("loConnect", 0, 0, left, ph);
        place("spltDevices", left, 0, Splitter, ph);
        place("loLog", left + Splitter, 0, pw - left - Splitter, ph);

        // Program page: toolbar along the right edge with the commands from the top and
        // the tempo group at the bottom (S lowest), the progress bar left of it.
        place("tlbarPiano", pw - ToolButton, 0, ToolButton, ph);
        for (std::size_t i = 0; i < CommandButtons.size(); ++i)
            place(CommandButtons[i], 0, double(i) * ToolButton, ToolButton, ToolButton);
        // At the strip's bottom, but never over the commands when the page is too short.
        place("loTlbarRight", 0, std::max(double(kCommands), ph - kTempoGroup), ToolButton, kTempoGroup);
        for (std::size_t i = 0; i < TempoButtons.size(); ++i)
            place(TempoButtons[i], 0, kTempoGroup - double(i + 1) * ToolButton, ToolButton,
                  ToolButton);
        place("prsbarPlay", pw - ToolButton - Progress, 0, Progress, ph);
        place("loPianos", 0, 0, keys.width(), keys.height());

        // Two strips of two octaves: the upper octaves on top, lower octave of each on the
        // left.
        const double rowWidth = 7 * double(a) + RowPadding;
        place("loPiano34", 0, 0, keys.width(), rowHeight);
        place("loPiano12", 0, rowHeight, keys.width(), rowHeight);
        place("loPiano3", 0, 0, rowWidth, rowHeight);
        place("loPiano4", rowWidth, 0, rowWidth, rowHeight);
        place("loPiano1", 0, 0, rowWidth, rowHeight);
        place("loPiano2", rowWidth, 0, rowWidth, rowHeight);
    }
    return out;
}

}  // namespace WindowLayout
