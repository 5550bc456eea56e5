#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

// Where one resize puts the window's containers. Each bounds rectangle is in its parent's
// coordinates, in layout units; who is whose parent is fixed by the window's design:
//   window > tcMain > (tab strip 32 high) > tiConnectiion > loConnect, spltDevices, loLog
//                                         > tiProgram > tlbarPiano > sbRecord .. sbSend,
//                                                                    loTlbarRight > rbSlow,
//                                                                    rbNormal, rbFast
//                                                     > prsbarPlay
//                                                     > loPianos > loPiano34 > loPiano4, loPiano3
//                                                                > loPiano12 > loPiano2, loPiano1
// The keys and the octave labels inside the rows are placed by the keyboard layout itself.
class Placement {
public:
    Placement(QString name, QRectF bounds) : m_name(std::move(name)), m_bounds(bounds) {}
    const QString& name() const { return m_name; }
    const QRectF& bounds() const { return m_bounds; }

private:
    QString m_name;
    QRectF m_bounds;
};

class Arrangement {
public:
    explicit Arrangement(bool landscape) : m_landscape(landscape) {}

    // Also: the progress bar stands upright.
    bool landscape() const { return m_landscape; }
    const std::vector<Placement>& placements() const { return m_placements; }
    // The bounds given to name; an empty rectangle when it was not placed.
    QRectF bounds(const QString& name) const;

    void place(QString name, QRectF bounds) { m_placements.emplace_back(std::move(name), bounds); }

private:
    bool m_landscape;
    std::vector<Placement> m_placements;
};

// The two arrangements of the window: portrait (narrower than high) stacks the four rows,
// landscape puts two octaves side by side in two strips. Pure geometry, no state.
namespace WindowLayout {

inline constexpr float Margin = 5;        // around the tab control
inline constexpr float TabHeight = 32;    // the tab strip
inline constexpr float ToolButton = 36;   // toolbar thickness and each button's side
inline constexpr float Progress = 15;     // progress bar thickness
inline constexpr float Splitter = 4;      // the splitter between device list and log
inline constexpr float RowPadding = 10;   // a row is its keys plus 10 (5 above the keys)

// The Program page's commands in toolbar order, and the tempo buttons S, N, F.
inline constexpr std::array<const char*, 6> CommandButtons = {"sbRecord",  "sbPlayMusic", "sbClear",
                                                              "sbLoadMtf", "sbSaveMtf",   "sbSend"};
inline constexpr std::array<const char*, 3> TempoButtons = {"rbSlow", "rbNormal", "rbFast"};

// The smallest window in which every control has its room in either arrangement: the six
// commands and the tempo group side by side along the toolbar, and the seven white keys
// of a portrait row at their least width (50) inside the key area.
QSize MinimumWindowSize();

// A window exactly as wide as high counts as landscape.
inline bool IsLandscape(int width, int height) { return !(width < height); }

// The content of a page of the tab control for a window of width x height.
QSizeF PageSize(int width, int height);
// The key area loPianos in the given arrangement.
QSizeF KeyAreaSize(int width, int height, bool landscape);
// Every container's bounds for white keys a wide and b high.
Arrangement Arrange(int width, int height, bool landscape, float a, float b);

}  // namespace WindowLayout
