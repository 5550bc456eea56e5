#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/MediaPlayer.h"
#include "app/ports/Timer.h"

// Selection mode of the file browser: choose or name a file, or a folder.
enum class TFolderFile { ffFile = 0, ffFolder = 1 };

// The file browser's result callback: the sender (unused by callers) and the path text.
using TSetStringProc = std::function<void(const QString& aStr)>;
// A notification callback (the confirmation dialog's OK and Cancel).
using TNotifyProc = std::function<void()>;

// Everything the controller needs from the machine and the UI toolkit besides the window
// itself. The Qt implementation lives in src/platform; tests use FakePlatform, whose
// clock is virtual.
class Platform {
public:
    virtual ~Platform() = default;

    // --- time and the UI thread -------------------------------------------------------
    // Milliseconds since some start, 32 bits, wrapping.
    virtual std::uint32_t tickCount() = 0;
    // Blocks the calling (UI) thread.
    virtual void sleep(std::uint32_t ms) = 0;
    // Runs pending UI events: input, due timers and procedures handed over by tasks.
    virtual void processEvents() = 0;
    // Blocks the UI thread for ms like sleep, but runs UI events (input, timers, work
    // handed over by tasks) as soon as they arrive, so a wait stays responsive without
    // waking in slices. A platform that cannot wait on its events just sleeps; they then
    // run at the next processEvents.
    virtual void waitForEvents(std::uint32_t ms) { sleep(ms); }
    // Starts a task on the default thread pool whose only work is to hand proc to the UI
    // thread and wait until it has run. Returns at once; proc runs later on the UI thread.
    virtual void startUiTask(std::function<void()> proc) = 0;
    // A timer whose handler runs on the UI thread; created disabled.
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) = 0;

    // --- sound ------------------------------------------------------------------------
    virtual std::unique_ptr<MediaPlayer> createMediaPlayer() = 0;

    // --- files ------------------------------------------------------------------------
    // The user's Documents folder, without a trailing delimiter.
    virtual QString documentsFolder() = 0;
    // The embedded data resource of that name (letter case ignored); empty when absent.
    virtual QByteArray readResource(const QString& name) = 0;

    // --- dialogs (all modal ones call back before they return) ------------------------
    // The modal message box.
    virtual void showMessage(const QString& text) = 0;
    // Question with OK and Cancel; the chosen callback (if set) runs while it is open.
    virtual void showConfirmDialog(const QString& text, TNotifyProc onOk,
                                   TNotifyProc onCancel) = 0;
    // Shows text for about displayMSec in the toast window; returns at once.
    virtual void toast(const QString& text, int displayMSec) = 0;
    // The program's own file browser; true when it ended with OK.
    virtual bool showFileBrowser(const QString& path, const QString& title, TFolderFile mode,
                                 TSetStringProc callback, const QStringList& extensions,
                                 bool saveMode) = 0;
    // Input query: one edit per prompt with its default; onClose gets the modal result
    // (1 for OK) and the values before this call returns.
    virtual void inputQuery(const QString& caption, const QStringList& prompts,
                            const QStringList& defaults,
                            std::function<void(int modalResult, const QStringList& values)>
                                onClose) = 0;
};
