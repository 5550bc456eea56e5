#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/Platform.h"

// A media player that only records what it was asked to do, as lines like
// "setFileName /x/48_Notes.mp3", "setCurrentTime 1000000", "play", "stop", "clear".
class FakeMediaPlayer : public MediaPlayer {
public:
    void setFileName(const QString& path) override;
    QString fileName() const override { return m_file; }
    bool hasMedia() const override { return !m_file.isEmpty(); }
    void setCurrentTime(TMediaTime position) override;
    void play() override;
    void stop() override;
    void clear() override;

    std::vector<std::string> calls;
    bool playing = false;
    TMediaTime position = 0;

private:
    QString m_file;
};

class FakePlatform;

class FakeTimer : public Timer {
public:
    FakeTimer(FakePlatform& platform, std::function<void()> onTimer);
    ~FakeTimer() override;
    void setInterval(std::uint32_t ms) override;
    std::uint32_t interval() const override { return m_interval; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return m_enabled; }

    // Virtual time (64-bit, never wraps) at which the timer fires next.
    std::uint64_t dueAt() const { return m_dueAt; }
    void fire();
    int fired = 0;

private:
    friend class FakePlatform;
    FakePlatform& m_platform;
    std::function<void()> m_onTimer;
    std::uint32_t m_interval = 0;
    bool m_enabled = false;
    std::uint64_t m_dueAt = 0;
};

// Platform with a virtual millisecond clock. sleep() advances the clock and fires the
// timers that fall due, in time order; startUiTask() queues the procedure, which runs
// (in order) at the next processEvents(). Dialogs answer from scripted replies and
// record what they were asked.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(std::uint32_t startTick = 100000);
    ~FakePlatform() override;

    std::uint32_t tickCount() override { return std::uint32_t(m_now); }
    void sleep(std::uint32_t ms) override { advance(ms); }
    void processEvents() override;
    void startUiTask(std::function<void()> proc) override;
    std::unique_ptr<Timer> createTimer(std::function<void()> onTimer) override;
    std::unique_ptr<MediaPlayer> createMediaPlayer() override;
    QString documentsFolder() override { return documents; }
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

    // Moves the clock on by ms, firing due timers at their due times. Handed-over work is
    // not run (it needs processEvents), as on a UI thread blocked in a sleep.
    void advance(std::uint32_t ms);
    // Runs pending handed-over work, then advances ms in steps, processing events after
    // each step, as an idle event loop would.
    void runFor(std::uint32_t ms, std::uint32_t step = 1);
    std::size_t pendingTasks() const { return m_tasks.size(); }

    // --- scripted answers and records -------------------------------------------------
    QString documents = QStringLiteral("/nonexistent/Documents");
    std::map<QString, QByteArray> resources;  // name (upper case) -> bytes
    FakeMediaPlayer* lastPlayer = nullptr;

    std::deque<bool> confirmAnswers;  // true = OK; empty means Cancel
    QStringList confirmTexts;

    struct ToastCall {
        QString text;
        int ms;
        std::uint32_t at;
    };
    std::vector<ToastCall> toasts;
    QStringList messages;

    struct BrowserCall {
        QString path, title;
        TFolderFile mode;
        QStringList extensions;
        bool saveMode;
    };
    std::vector<BrowserCall> browserCalls;
    std::deque<std::optional<QString>> browserAnswers;  // nullopt = Cancel

    struct QueryAnswer {
        int modalResult;
        QStringList values;
    };
    std::vector<QString> queryCaptions;
    std::vector<QStringList> queryDefaults;
    std::deque<QueryAnswer> queryAnswers;  // empty means Cancel with the defaults

    // Called inside every processEvents(); lets a test act "while the UI is waiting".
    std::function<void()> onProcessEvents;

private:
    friend class FakeTimer;
    void fireDue(std::uint64_t until);
    std::uint64_t m_now;
    std::deque<std::function<void()>> m_tasks;
    std::vector<FakeTimer*> m_timers;
    std::uint64_t m_order = 0;
};
