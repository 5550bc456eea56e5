#pragma once

#include <sys/types.h>

#include <string>

#include "SoundSession.h"

using Display = struct _XDisplay;

// A private X server (Xvfb on a display it picks itself) with openbox on it, and what a
// benchmark does there as a user would: find a program's window, give it the keyboard,
// and press and release keys through the XTEST extension.
class XSession {
public:
    ~XSession();
    bool start(const std::string& folder);
    // The first mapped top-level window of process pid, waiting up to timeoutMs; 0 if none.
    unsigned long windowOf(pid_t pid, int timeoutMs);
    // Asks the window manager to activate the window and waits until it has the focus.
    bool focus(unsigned long window, int timeoutMs);
    // Presses or releases the key of a letter; answers the monotonic time (ns) just before
    // the event was sent. The event has reached the server when this returns.
    std::int64_t key(char letter, bool press);

private:
    Child m_xvfb;
    Child m_wm;
    Display* m_display = nullptr;
};
