#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "app/Platform.h"

// One entry of the file browser's root selector: its caption and the folder it opens.
struct TBrowserRoot {
    QString Caption;
    QString Folder;
};

// The roots this machine offers, in the browser's order: the volumes from
// TWinFileManager::EnumerateAllDrives ("/" and mounted volumes), then the named entries
// mapped to the XDG user folders, the temporary folder and the program's folder (see
// README.md for the table).
QList<TBrowserRoot> FileBrowserRoots();

// The caption of the entry opened when a browser is created.
inline const QString DefaultRootCaption = QStringLiteral("Shared Document");

// The time text of the default save name "saveFn_<time>": hours, minutes and seconds
// joined by "-", as ":" is refused in names by some file systems a file may be copied to.
inline const QString SaveNameTimeFormat = QStringLiteral("HH-mm-ss");

// The file browser's state and every decision it makes, without a window: the folder
// shown, its folder and file lists, the history, the extension filter, check states, the
// name edit and the text handed to the callback on OK. The dialog (TFmxFileBrowser) shows
// this state and forwards the user's actions; tests drive it on real folders.
class TFileBrowserModel {
public:
    // Builds the browser in open mode with the given extensions ("." + ext, each followed
    // by ";"), fills the roots and goes to the default root's folder.
    TFileBrowserModel(const QString& sValidExts, QList<TBrowserRoot> roots);

    // --- properties ---------------------------------------------------------------------
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    // The window caption: "Save Dialog" or "Open Dialog".
    QString Caption() const;

    bool InSaveMode() const { return FInSaveMode; }
    // Save mode shows the name edit and no check boxes; also sets the title.
    void SetInSaveMode(bool value);
    bool NameEditVisible() const { return FInSaveMode; }
    bool FileChecksShown() const { return !FInSaveMode; }

    const QString& ValidExtensions() const { return FValidExtension; }
    const QStringList& ValidExtArray() const { return FValidExtArray; }
    // Stores the text, splits it at ";" and switches the filter on.
    void SetValidExtensions(const QString& text);

    TFolderFile SelectFolderFileMode() const { return FSelectFolderFileMode; }
    void SetSelectFolderFileMode(TFolderFile mode) { FSelectFolderFileMode = mode; }
    // The file tool bar (filter, select all) works in file mode only.
    bool FileToolsEnabled() const { return FSelectFolderFileMode == TFolderFile::ffFile; }

    const QString& ActBrowserPath() const { return FActBrowserPath; }
    // Goes to the folder when it exists.
    void SetActBrowserPath(const QString& path) { GoToFolder(path); }
    const QString& ActFullFileName() const { return FActFullFileName; }
    // Goes to the file's folder and, when the file is listed, highlights it and puts its
    // name without extension into the name edit.
    void SetActFullFileName(const QString& fileName);

    // --- what the window shows ------------------------------------------------------------
    const QList<TBrowserRoot>& Roots() const { return FRoots; }
    int RootIndex() const { return FRootIndex; }
    int DefaultRootIndex() const { return FDefaultRootFolderID; }
    const QStringList& History() const { return FDirHistryList; }
    // The history as the selector shows it: entries over 20 characters as "~" and the 20
    // characters before the last one.
    QStringList HistoryItems() const;
    static QString HistoryItem(const QString& entry);
    int HistoryIndex() const { return FHistoryIndex; }
    const QStringList& Folders() const { return FFolders; }
    const QStringList& Files() const { return FFiles; }
    bool FileChecked(int index) const { return FChecks.value(index); }
    int HighlightedFile() const { return FHighlighted; }
    bool UseFilter() const { return FUseFilter; }
    bool SelectAll() const { return FSelectAll; }
    const QString& NameText() const { return FNameText; }
    // Counts every rebuild of the folder and file lists, so a window redraws them only
    // when they changed.
    quint64 ListsRevision() const { return FListsRevision; }

    // --- the user's actions ---------------------------------------------------------------
    // Shows folder p (a delimiter is appended when missing) if it exists; else nothing
    // changes. True when it was shown.
    bool GoToFolder(QString p);
    void SelectRoot(int index);
    void SelectHistory(int index);
    // A click on a folder item: "." stays, ".." goes up, any other name goes into it.
    void FolderClicked(const QString& name);
    // The parent buttons and the Back key: up one folder (a root stays where it is).
    void GoParent();
    void SetUseFilter(bool on);
    void SetSelectAll(bool on);
    void SetFileChecked(int index, bool checked);
    // A click on a file item: highlights it; in save mode its name without extension
    // goes into the name edit.
    void FileClicked(int index);
    // The highlight moved by other means (the keyboard): only highlights.
    void SetHighlightedFile(int index);
    void SetNameText(const QString& text) { FNameText = text; }

    // The text handed to the callback on OK, with now as the time of the default name.
    QString ResultText(const QTime& now) const;

    // Whether a file name passes the extension filter.
    bool AcceptsFile(const QString& name) const;

private:
    void BuildFileList();
    void AddToHistory(const QString& p);

    QString FActBrowserPath;
    QStringList FDirHistryList;
    QList<TBrowserRoot> FRoots;
    int FDefaultRootFolderID = -1;
    QString FActFullFileName;
    TFolderFile FSelectFolderFileMode = TFolderFile::ffFile;
    QString FTitle;
    bool FInSaveMode = false;
    QString FValidExtension;
    QStringList FValidExtArray;

    int FRootIndex = -1;
    int FHistoryIndex = -1;
    QStringList FFolders;
    QStringList FFiles;
    QList<bool> FChecks;
    int FHighlighted = -1;
    bool FUseFilter = false;
    bool FSelectAll = false;
    QString FNameText = QStringLiteral("NewFolderFile");
    quint64 FListsRevision = 0;
};
