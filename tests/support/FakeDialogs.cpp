/*
 * Out-of-line bodies for three scripted FakeDialogs replies: each records what was asked, takes
 * the next queued answer if there is one, and runs the callback before returning.
 */
#include "support/FakeDialogs.h"

// At most one callback runs: onOk for a true reply, and onCancel otherwise, including when no
// reply is queued.
void FakeDialogs::showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) {
    confirmTexts.append(text);
    bool ok = false;
    if (!confirmAnswers.empty()) {
        ok = confirmAnswers.front();
        confirmAnswers.pop_front();
    }
    if (ok && onOk) onOk();
    if (!ok && onCancel) onCancel();
}

// A nullopt reply, or no reply queued, returns false without calling onChosen.
bool FakeDialogs::showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                                  PathChosen onChosen, const QStringList& extensions, bool saveMode) {
    browserCalls.push_back({path, title, mode, extensions, saveMode});
    std::optional<QString> answer;
    if (!browserAnswers.empty()) {
        answer = browserAnswers.front();
        browserAnswers.pop_front();
    }
    if (!answer) return false;
    if (onChosen) onChosen(*answer);
    return true;
}

void FakeDialogs::inputQuery(const QString& caption, const QStringList&, const QStringList& defaults,
                             QueryClosed onClose) {
    queryCaptions.push_back(caption);
    queryDefaults.push_back(defaults);
    QueryAnswer answer{2, defaults};
    if (!queryAnswers.empty()) {
        answer = queryAnswers.front();
        queryAnswers.pop_front();
    }
    if (onClose) onClose(answer.modalResult, answer.values);
}
