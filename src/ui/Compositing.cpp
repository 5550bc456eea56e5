/*
 * Reports whether transparent window pixels will show through. Every platform other than xcb
 * answers yes. On X11 the answer is whether some client owns the _NET_WM_CM_S selection for the
 * screen named in DISPLAY.
 */
#include "ui/Compositing.h"

#include <xcb/xcb.h>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace {

// The screen DISPLAY names (":0.1" is screen 1); Qt opens its windows there.
int defaultScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // For ":0.1", the colon is at 0 and the dot at 2, giving screen 1. "host:0" has no dot and
    // gives 0, and ":0.x" fails to parse and also gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    bool ok = false;
    const int screen = dot < 0 ? 0 : display.mid(dot + 1).toInt(&ok);
    return ok || dot < 0 ? screen : 0;
}

bool compositingManagerOwnsSelection(xcb_connection_t* connection) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber());
    const auto atomCookie = xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom) return false;
    const auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

bool translucentWindowsShow() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
    // An xcb platform without a native X11 interface or a connection counts as not compositing.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
            return compositingManagerOwnsSelection(connection);
    return false;
}
