#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Selection mode of the file browser: choose or name a file, or a folder.
enum class BrowseMode { File = 0, Folder = 1 };

// The answer to a question whether to save changes before they would be lost.
enum class SaveChoice { Save, Discard, Cancel };

// The questions and messages the parts show. Every modal one calls back before it
// returns.
class Dialogs {
public:
    using Notify = std::function<void()>;
    // The chosen paths, each absolute and whole: a name may hold any character.
    using PathChosen = std::function<void(const QStringList& paths)>;
    using QueryClosed = std::function<void(int modalResult, const QStringList& values)>;

    virtual ~Dialogs() = default;

    // The modal message box.
    virtual void showMessage(const QString& text) = 0;
    // Question with OK and Cancel; the chosen callback (if set) runs while it is open.
    virtual void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) = 0;
    // Shows text for about displayMSec in the toast window; returns at once.
    virtual void toast(const QString& text, int displayMSec) = 0;
    // Question with Save, Discard and Cancel, asked before unsaved work would be lost.
    virtual SaveChoice askToSave(const QString& text) = 0;
    // The program's own file browser; true when it ended with OK. onChosen gets the
    // chosen paths before this returns.
    virtual bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                                 PathChosen onChosen, const QStringList& extensions,
                                 bool saveMode) = 0;
    // Input query: one edit per prompt with its default; onClose gets the modal result
    // (1 for OK) and the values before this call returns.
    virtual void inputQuery(const QString& caption, const QStringList& prompts,
                            const QStringList& defaults, QueryClosed onClose) = 0;
};
