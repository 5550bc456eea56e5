#pragma once

#include <QObject>
#include <atomic>
#include <memory>

#include "app/Platform.h"
#include "app/ports/Clock.h"
#include "ui/QtDialogs.h"

// The Platform on Qt: the tick, sleeping, the event loop, the global thread pool with a
// blocking hand-over to the UI thread, Qt timers, and (in their own files) the audio
// player. The dialogs are passed on to a QtDialogs that runs on this platform's clock.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    std::uint32_t tickCount() override;
    void sleep(std::uint32_t ms) override;
    void processEvents() override;
    void waitForEvents(std::uint32_t ms) override;
    void startUiTask(std::function<void()> proc) override;
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override;

    std::unique_ptr<MediaPlayer> createMediaPlayer() override;

    QString documentsFolder() override;
    QByteArray readResource(const QString& name) override;

    void showMessage(const QString& text) override;
    void showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) override;
    void toast(const QString& text, int displayMSec) override;
    bool showFileBrowser(const QString& path, const QString& title, TFolderFile mode,
                         TSetStringProc callback, const QStringList& extensions,
                         bool saveMode) override;
    void inputQuery(const QString& caption, const QStringList& prompts,
                    const QStringList& defaults,
                    std::function<void(int modalResult, const QStringList& values)> onClose)
        override;

    // Stops handing work to the UI thread and waits for every task still in the pool,
    // serving their hand-over requests meanwhile (they find nothing left to run), so no
    // worker is left blocked on a UI thread that no longer listens. Called before the
    // controller goes away; the destructor calls it too.
    void shutDown();

    // This platform's tick, sleep, event loop, timers and hand-over (as post) seen as a
    // Clock, for the parts that take one.
    Clock& clock();

private:
    class AsClock;

    std::shared_ptr<std::atomic<bool>> m_alive;
    QObject* m_context;
    std::unique_ptr<AsClock> m_clock;
    QtDialogs m_dialogs;
};
