#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Selection mode of the file browser: choose or name a file, or a folder.
enum class BrowseMode { File = 0, Folder = 1 };

// The questions and messages the parts show. Every modal one calls back before it
// returns.
class Dialogs {
public:
    using Notify = std::function<void()>;
    using PathChosen = std::function<void(const QString& pathText)>;
    using QueryClosed = std::function<void(int modalResult, const QStringList& values)>;

    virtual ~Dialogs() = default;

    // The modal message box.
    virtual void showMessage(const QString& text) = 0;
    // Question with OK and Cancel; the chosen callback (if set) runs while it is open.
    virtual void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) = 0;
    // Shows text for about displayMSec in the toast window; returns at once.
    virtual void toast(const QString& text, int displayMSec) = 0;
    // The program's own file browser; true when it ended with OK. onChosen gets the
    // chosen path text before this returns.
    virtual bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                                 PathChosen onChosen, const QStringList& extensions,
                                 bool saveMode) = 0;
    // Input query: one edit per prompt with its default; onClose gets the modal result
    // (1 for OK) and the values before this call returns.
    virtual void inputQuery(const QString& caption, const QStringList& prompts,
                            const QStringList& defaults, QueryClosed onClose) = 0;
};
