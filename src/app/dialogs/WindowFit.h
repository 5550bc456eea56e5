#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of a wanted size goes on a screen: as large as wanted where that fits,
// otherwise as large as the screen's available area allows once the window manager's
// frame is added; centred in that area, its frame never starting above or left of it (a
// title bar off screen cannot be grabbed).
struct WindowFit {
    QSize clientSize;      // the window without its frame
    QPoint framePosition;  // the frame's top-left corner on the desktop
};

WindowFit fitWindow(QSize wanted, QSize minimum, QRect available, QMargins frame);
