/*
 * Puts the program's platform interface on Qt: a monotonic millisecond tick, sleeping and running
 * events, precise timers, work handed to the UI thread, the Documents folder, and dialogs
 * forwarded to a QtDialogs member. AsClock presents the same calls as a Clock, and the dialogs are
 * built on it, so their timing and posting go through the platform's virtual methods. Work for the
 * UI thread passes through the global thread pool, where each task blocks until the UI thread has
 * run it. The shared m_alive flag lets shutDown stop those tasks from calling in, and shutDown
 * then drains the pool while events keep running.
 */
#include "ui/QtPlatform.h"

#include <time.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

class QtTimer : public Timer {
public:
    explicit QtTimer(std::function<void()> onTimer) {
        // Precise: a coarse timer may be 5 % late, 44 ms on an 880 ms note.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [handler = std::move(onTimer)] {
            // An empty handler is allowed; the timer still fires but does nothing.
            if (handler) handler();
        });
        // Until setInterval is called, an enabled timer has interval 0, and Qt fires such a timer
        // whenever the event loop has no other events.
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

// Every call goes through the platform's own (virtual) methods, so a platform that
// overrides one is seen the same way through its clock.
class QtPlatform::AsClock : public Clock {
public:
    explicit AsClock(QtPlatform& platform) : m_platform(platform) {}
    std::uint32_t tickCount() override { return m_platform.tickCount(); }
    void sleep(std::uint32_t ms) override { m_platform.sleep(ms); }
    void processEvents() override { m_platform.processEvents(); }
    void waitForEvents(std::uint32_t ms) override { m_platform.waitForEvents(ms); }
    void post(std::function<void()> proc) override { m_platform.startUiTask(std::move(proc)); }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override {
        return m_platform.createTimer(std::move(onTimer));
    }

private:
    QtPlatform& m_platform;
};

// m_dialogs is given *m_clock, so m_clock has to be made before it.
QtPlatform::QtPlatform()
    : m_alive(std::make_shared<std::atomic<bool>>(true)),
      m_context(new QObject),
      m_clock(std::make_unique<AsClock>(*this)),
      m_dialogs(*m_clock) {
    // Pool tasks only wait for the UI thread, and a playback run holds one for its whole
    // length while each of its notes needs another: the default of one thread per core
    // would starve note starts on a small machine.
    QThreadPool* pool = QThreadPool::globalInstance();
    // std::max keeps a larger limit that is already set: 4 cores give 16 threads, 32 cores give
    // 32.
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), 16));
}

QtPlatform::~QtPlatform() {
    // shutDown empties the pool first, so no queued task still targets m_context when it is
    // deleted.
    shutDown();
    delete m_context;
}

std::uint32_t QtPlatform::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are combined into 64-bit milliseconds, and the cast keeps the low 32
    // bits, so the tick wraps about every 49.7 days; for example, 5 s and 250000000 ns give 5250.
    const auto ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

void QtPlatform::sleep(std::uint32_t ms) { QThread::msleep(ms); }

void QtPlatform::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtPlatform::startUiTask(std::function<void()> proc) {
    QThreadPool::globalInstance()->start(
        [alive = m_alive, context = m_context, proc = std::move(proc)] {
            // Blocking hand-over: the task ends only after proc has run on the UI thread.
            QMetaObject::invokeMethod(
                context,
                [&alive, &proc] {
                    // Once shutDown has stored false, calls still queued return without running
                    // proc.
                    if (alive->load()) proc();
                },
                Qt::BlockingQueuedConnection);
        });
}

std::unique_ptr<Timer> QtPlatform::createTimer(std::function<void()> onTimer) {
    return std::make_unique<QtTimer>(std::move(onTimer));
}

Clock& QtPlatform::clock() { return *m_clock; }

void QtPlatform::shutDown() {
    m_alive->store(false);
    QThreadPool* pool = QThreadPool::globalInstance();
    while (!pool->waitForDone(5)) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString QtPlatform::documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If Qt reports no Documents location, a Documents folder in the home directory is used.
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(folder);
}

void QtPlatform::showMessage(const QString& text) { m_dialogs.showMessage(text); }

void QtPlatform::showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) {
    m_dialogs.showConfirmDialog(text, std::move(onOk), std::move(onCancel));
}

void QtPlatform::toast(const QString& text, int displayMSec) { m_dialogs.toast(text, displayMSec); }

bool QtPlatform::showFileBrowser(const QString& path, const QString& title, TFolderFile mode,
                                 TSetStringProc callback, const QStringList& extensions,
                                 bool saveMode) {
    // Any mode other than ffFile is treated as a folder browse.
    const BrowseMode browseMode = mode == TFolderFile::ffFile ? BrowseMode::File : BrowseMode::Folder;
    return m_dialogs.showFileBrowser(path, title, browseMode, std::move(callback), extensions,
                                     saveMode);
}

void QtPlatform::inputQuery(const QString& caption, const QStringList& prompts,
                            const QStringList& defaults,
                            std::function<void(int modalResult, const QStringList& values)> onClose) {
    m_dialogs.inputQuery(caption, prompts, defaults, std::move(onClose));
}
