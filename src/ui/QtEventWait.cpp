// A wait of the UI thread that runs events as they arrive.
#include <QCoreApplication>
#include <QTimer>

#include "ui/QtPlatform.h"

void QtPlatform::waitForEvents(std::uint32_t ms) {
    // The dispatcher blocks until something arrives (a posted call, input, a timer); a
    // precise single-shot timer ends the wait on time. The event loop's own exec is not
    // used: once the application is quitting it returns at once, and the wait would spin.
    bool due = ms == 0;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [&due] { due = true; });
    wake.start(int(ms));
    while (!due) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
