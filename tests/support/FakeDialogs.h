/*
 * Stands in for the program's dialogs so tests run without a screen. Every call is appended to a
 * public record, and a reply is popped from the matching queue, with a cancel-like answer once
 * that queue runs dry. Callbacks run inside the call itself, so a test sees their effects as soon
 * as the dialog method returns. An optional clock stamps each toast with the tick at which it was
 * shown.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"

// Dialogs that answer from scripted replies and record what they were asked. Given a
// clock, each toast records the tick at which it was shown.
class FakeDialogs : public Dialogs {
public:
    // The clock is not owned and must outlive this object; with no clock, every toast is stamped
    // 0.
    explicit FakeDialogs(Clock* clock = nullptr) : m_clock(clock) {}

    void showMessage(const QString& text) override { messages.append(text); }

    void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) override {
        confirmTexts.append(text);
        bool ok = false;
        if (!confirmAnswers.empty()) {
            ok = confirmAnswers.front();
            confirmAnswers.pop_front();
        }
        if (ok && onOk) onOk();
        if (!ok && onCancel) onCancel();
    }

    // The question is recorded before the reply is chosen, so saveQuestions counts every ask, even
    // those answered from an empty queue.
    SaveChoice askToSave(const QString& text) override {
        saveQuestions.append(text);
        if (saveAnswers.empty()) return SaveChoice::Cancel;
        const SaveChoice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    void toast(const QString& text, int displayMSec) override {
        toasts.push_back({text, displayMSec, m_clock ? m_clock->tickCount() : 0u});
    }

    // Every call is recorded, cancelled ones included; the path list goes to onChosen only when a
    // reply is queued and holds a value.
    bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                         PathChosen onChosen, const QStringList& extensions,
                         bool saveMode) override {
        browserCalls.push_back({path, title, mode, extensions, saveMode});
        std::optional<QStringList> answer;
        if (!browserAnswers.empty()) {
            answer = browserAnswers.front();
            browserAnswers.pop_front();
        }
        if (!answer) return false;
        if (onChosen) onChosen(*answer);
        return true;
    }

    void inputQuery(const QString& caption, const QStringList&, const QStringList& defaults,
                    QueryClosed onClose) override {
        queryCaptions.push_back(caption);
        queryDefaults.push_back(defaults);
        // Starts from modal result 2 with the defaults as the values; a queued reply replaces
        // both.
        QueryAnswer answer{2, defaults};
        if (!queryAnswers.empty()) {
            answer = queryAnswers.front();
            queryAnswers.pop_front();
        }
        if (onClose) onClose(answer.modalResult, answer.values);
    }

    // --- scripted answers and records -------------------------------------------------
    QStringList messages;

    std::deque<bool> confirmAnswers;  // true = OK; empty means Cancel
    QStringList confirmTexts;

    // One toast as shown: its text, its display time in ms and the clock tick at the moment of the
    // call.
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
    std::deque<std::optional<QStringList>> browserAnswers;  // nullopt = Cancel

    std::deque<SaveChoice> saveAnswers;  // empty means Cancel
    QStringList saveQuestions;

    struct QueryAnswer {
        int modalResult;
        QStringList values;
    };
    std::vector<QString> queryCaptions;
    std::vector<QStringList> queryDefaults;
    std::deque<QueryAnswer> queryAnswers;  // empty means Cancel with the defaults

private:
    Clock* m_clock;
};
