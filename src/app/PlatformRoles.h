#pragma once

#include <utility>

#include "app/Platform.h"
#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"

// The controller's Platform seen through the role interfaces that the parts take, so that
// a part (the device link) runs beside the controller on the same machine and toolkit.

class PlatformClock : public Clock {
public:
    explicit PlatformClock(Platform& platform) : m_platform(platform) {}

    std::uint32_t tickCount() override { return m_platform.tickCount(); }
    void sleep(std::uint32_t ms) override { m_platform.sleep(ms); }
    void processEvents() override { m_platform.processEvents(); }
    void waitForEvents(std::uint32_t ms) override { m_platform.waitForEvents(ms); }
    // The platform's UI task: it runs proc later on the UI thread, in order, but holds a
    // pool thread until then.
    void post(std::function<void()> proc) override { m_platform.startUiTask(std::move(proc)); }
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override {
        return m_platform.createTimer(std::move(onTimer));
    }

private:
    Platform& m_platform;
};

class PlatformDialogs : public Dialogs {
public:
    explicit PlatformDialogs(Platform& platform) : m_platform(platform) {}

    void showMessage(const QString& text) override { m_platform.showMessage(text); }
    void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) override {
        m_platform.showConfirmDialog(text, std::move(onOk), std::move(onCancel));
    }
    void toast(const QString& text, int displayMSec) override {
        m_platform.toast(text, displayMSec);
    }
    bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                         PathChosen onChosen, const QStringList& extensions,
                         bool saveMode) override {
        const TFolderFile folderFile =
            mode == BrowseMode::Folder ? TFolderFile::ffFolder : TFolderFile::ffFile;
        return m_platform.showFileBrowser(path, title, folderFile, std::move(onChosen),
                                          extensions, saveMode);
    }
    void inputQuery(const QString& caption, const QStringList& prompts,
                    const QStringList& defaults, QueryClosed onClose) override {
        m_platform.inputQuery(caption, prompts, defaults, std::move(onClose));
    }

private:
    Platform& m_platform;
};
