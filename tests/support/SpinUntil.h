#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "app/ports/Clock.h"

// Processes the real clock's events until done() or about ms of real time have passed;
// answers done(). For tests of what other threads hand to the UI thread.
inline bool spinUntil(Clock& clock, const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < ms) {
        clock.processEvents();
        QThread::msleep(1);
    }
    return done();
}
