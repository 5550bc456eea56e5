#include "app/dialogs/WindowFit.h"

#include <algorithm>

WindowFit fitWindow(QSize wanted, QSize minimum, QRect available, QMargins frame) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The window cannot be made smaller than its controls need; where even that does not
    // fit, it keeps its minimum and the top-left stays reachable.
    const QSize room(available.width() - frameWidth, available.height() - frameHeight);
    const QSize client(std::max(minimum.width(), std::min(wanted.width(), room.width())),
                       std::max(minimum.height(), std::min(wanted.height(), room.height())));
    const QSize outer(client.width() + frameWidth, client.height() + frameHeight);
    const int x = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return {client, QPoint(x, y)};
}
