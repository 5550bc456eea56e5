/*
 * Runs a virtual X display with a window manager and drives it through Xlib. start launches Xvfb,
 * reads the display number it writes into a pipe, connects, checks for XTEST and then brings up
 * openbox. windowOf and focus poll window-manager properties on the root and client windows
 * through the property helper, and key synthesises key events. The destructor closes the
 * connection before stopping the window manager and then Xvfb.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// One CARDINAL or WINDOW property of a window as a list of values.
std::vector<unsigned long> property(Display* d, Window w, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // Reads up to 4096 items; Xlib hands 32-bit format data back as an array of long, hence the
    // cast, and the result is empty when the call fails or the data is not format 32.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
}

// Ignores X errors, so a window vanishing between listing and query does not end the program
// through Xlib's default handler.
int quietErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::~XSession() {
    if (m_display) XCloseDisplay(m_display);
    m_wm.stop();
    m_xvfb.stop();
}

bool XSession::start(const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Xvfb writes the display number and a newline to this descriptor; keepFd keeps it open
    // through Child's closing loop.
    const bool started = m_xvfb.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                       "1280x800x24", "-nolisten", "tcp"},
                                      folder + "/xvfb.log", -1, fds[1]);
    // Closing the parent's write end lets the read below end if Xvfb dies.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (started && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Nothing read means Xvfb failed or a 20 s poll for the next character expired.
    if (number.empty()) return false;
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    for (int i = 0; i < 300 && !m_display; ++i) {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display) usleep(100000);
    }
    if (!m_display) return false;
    XSetErrorHandler(quietErrors);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) return false;
    // Maximised windows and activation need a window manager; on a loaded machine it may
    // not come up at the first try.
    const Window root = DefaultRootWindow(m_display);
    // Up to three starts, each polling 100 times at 100 ms for _NET_SUPPORTING_WM_CHECK on the
    // root; a window manager that exits early ends the wait at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_wm.start({"openbox", "--sm-disable"}, folder + "/openbox.log");
        for (int i = 0; i < 100; ++i) {
            if (!property(m_display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) return true;
            if (!m_wm.running()) break;
            usleep(100000);
        }
        // Stopped before the next attempt so that two never run together.
        m_wm.stop();
    }
    return false;
}

unsigned long XSession::windowOf(pid_t pid, int timeoutMs) {
    const Window root = DefaultRootWindow(m_display);
    // The timeout counts only the 50 ms sleeps, not time spent in X requests.
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        for (unsigned long w : property(m_display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = property(m_display, Window(w), "_NET_WM_PID", XA_CARDINAL);
            XWindowAttributes a{};
            if (!owner.empty() && pid_t(owner.front()) == pid &&
                XGetWindowAttributes(m_display, Window(w), &a) && a.map_state == IsViewable)
                return w;
        }
        usleep(50000);
    }
    return 0;
}

bool XSession::focus(unsigned long window, int timeoutMs) {
    const Window root = DefaultRootWindow(m_display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: the window manager obeys at once
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root with substructure masks, so the window manager receives it.
    XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(m_display, False);
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focused, &revert);
        // The focus may sit on a child of the frame the window manager put round it.
        for (Window w = focused; w && w != root;) {
            if (w == Window(window)) return true;
            Window r = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            // A failed query ends the walk for this poll.
            if (!XQueryTree(m_display, w, &r, &parent, &children, &n)) break;
            if (children) XFree(children);
            w = parent;
        }
        usleep(50000);
    }
    return false;
}

std::int64_t XSession::key(char letter, bool press) {
    const char name[2] = {letter, 0};
    // The letter is used as a one-character keysym name, so 'a' looks up keysym "a".
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name));
    const std::int64_t sent = monotonicNs();
    XTestFakeKeyEvent(m_display, code, press ? True : False, CurrentTime);
    // XSync returns after the server has handled the event, so the stamp taken earlier precedes
    // its arrival.
    XSync(m_display, False);
    return sent;
}
