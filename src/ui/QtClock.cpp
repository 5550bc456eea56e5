#include "ui/QtClock.h"

#include <time.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace {

class QtTimer : public Timer {
public:
    explicit QtTimer(std::function<void()> onTimer) {
        // Precise: a coarse timer may be 5 % late, 44 ms on an 880 ms note.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [handler = std::move(onTimer)] {
            if (handler) handler();
        });
        m_timer.setInterval(0);
    }
    void setInterval(std::uint32_t ms) override { m_timer.setInterval(int(ms)); }
    std::uint32_t interval() const override { return std::uint32_t(m_timer.interval()); }
    void setEnabled(bool enabled) override {
        if (enabled)
            m_timer.start();
        else
            m_timer.stop();
    }
    bool enabled() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}  // namespace

QtClock::QtClock() = default;

QtClock::~QtClock() { shutDown(); }

std::uint32_t QtClock::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

void QtClock::sleep(std::uint32_t ms) { QThread::msleep(ms); }

void QtClock::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtClock::waitForEvents(std::uint32_t ms) {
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

void QtClock::post(std::function<void()> proc) {
    // A queued call holds no thread while it waits for the event loop, and calls run in
    // the order they were posted.
    QMetaObject::invokeMethod(
        &m_context,
        [this, proc = std::move(proc)] {
            if (!m_shutDown) proc();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<Timer> QtClock::createTimer(std::function<void()> onTimer) {
    return std::make_unique<QtTimer>(std::move(onTimer));
}

void QtClock::shutDown() { m_shutDown = true; }
