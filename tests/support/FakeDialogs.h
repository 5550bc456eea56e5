#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"

// Dialogs that answer from scripted replies and record what they were asked.
class FakeDialogs : public Dialogs {
public:
    explicit FakeDialogs(Clock& clock) : m_clock(clock) {}

    void showMessage(const QString& text) override { messages.append(text); }
    void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) override;
    void toast(const QString& text, int displayMSec) override {
        toasts.push_back({text, displayMSec, m_clock.tickCount()});
    }
    bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                         PathChosen onChosen, const QStringList& extensions, bool saveMode) override;
    void inputQuery(const QString& caption, const QStringList& prompts, const QStringList& defaults,
                    QueryClosed onClose) override;

    QStringList messages;

    std::deque<bool> confirmAnswers;  // true = OK; empty means Cancel
    QStringList confirmTexts;

    struct ToastCall {
        QString text;
        int ms;
        std::uint32_t at;
    };
    std::vector<ToastCall> toasts;

    struct BrowserCall {
        QString path, title;
        BrowseMode mode;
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

private:
    Clock& m_clock;
};
