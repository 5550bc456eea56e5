#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "app/filebrowser/FileBrowserRoots.h"
#include "app/filebrowser/FolderListing.h"
#include "app/ports/Dialogs.h"

// The time text of the default save name "saveFn_<time>": hours, minutes and seconds
// joined by "-", as ":" is refused in names by some file systems a file may be copied to.
inline const QString SaveNameTimeFormat = QStringLiteral("HH-mm-ss");

// The file browser's state and every decision it makes, without a window: the folder
// shown, its folder and file lists, the history, the extension filter, check states, the
// name edit and the text handed to the callback on OK. The dialog (FileBrowserDialog)
// shows this state and forwards the user's actions; tests drive it on real folders.
class FileBrowserModel {
public:
    // Builds the browser in open mode with the given extensions ("." + ext, each followed
    // by ";") and goes to the default root's folder.
    FileBrowserModel(const QString& validExtensions, QList<BrowserRoot> roots);

    // --- settings -------------------------------------------------------------------------
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The window caption: "Save Dialog" or "Open Dialog".
    QString caption() const;

    bool saveMode() const { return m_saveMode; }
    // Save mode shows the name edit and no check boxes; also sets the title.
    void setSaveMode(bool on);
    bool nameEditVisible() const { return m_saveMode; }
    bool fileChecksShown() const { return !m_saveMode; }

    const QString& validExtensions() const { return m_validExtensions; }
    const QStringList& extensionList() const { return m_extensionList; }
    // Stores the text, splits it at ";" and switches the filter on.
    void setValidExtensions(const QString& text);

    BrowseMode mode() const { return m_mode; }
    void setMode(BrowseMode mode) { m_mode = mode; }
    // The file tool bar (filter, select all) works in file mode only.
    bool fileToolsEnabled() const { return m_mode == BrowseMode::File; }

    const QString& currentFolder() const { return m_currentFolder; }
    // Goes to the folder when it exists.
    void setCurrentFolder(const QString& path) { goToFolder(path); }
    // The start file once it was found to exist, else empty.
    const QString& startFile() const { return m_startFile; }
    // Goes to the file's folder and, when the file is listed, highlights it and puts its
    // name without extension into the name edit.
    void setStartFile(const QString& fileName);

    // --- what the window shows ------------------------------------------------------------
    const QList<BrowserRoot>& roots() const { return m_roots; }
    int rootIndex() const { return m_rootIndex; }
    int defaultRootIndex() const { return m_defaultRootIndex; }
    const QStringList& history() const { return m_history; }
    // The history as the selector shows it: entries over 20 characters as "~" and the 20
    // characters before the last one.
    QStringList historyItems() const;
    static QString historyItem(const QString& entry);
    int historyIndex() const { return m_historyIndex; }
    // The folder's entries in natural order ("dir_2" before "dir_10"), "." and ".." first;
    // hidden (dot) entries only while the filter is off. Names are FileNames' text.
    const QStringList& folders() const { return m_folders; }
    const QStringList& files() const { return m_files; }
    bool isFileChecked(int index) const { return m_checks.value(index); }
    int highlightedFile() const { return m_highlighted; }
    bool useFilter() const { return m_useFilter; }
    bool allSelected() const { return m_allSelected; }
    const QString& nameText() const { return m_nameText; }
    // Why the folder shown could not be read ("." and ".." are listed to leave it), else
    // empty.
    QString folderProblem() const;
    // Counts every rebuild of the folder and file lists, so a window redraws them only
    // when they changed.
    quint64 listsRevision() const { return m_listsRevision; }

    // --- the user's actions ---------------------------------------------------------------
    // Shows folder path (a delimiter is appended when missing) if it exists; else nothing
    // changes. True when it was shown.
    bool goToFolder(QString path);
    void selectRoot(int index);
    void selectHistory(int index);
    // A click on a folder item: "." stays, ".." goes up, any other name goes into it.
    void clickFolder(const QString& name);
    // The parent buttons and the Back key: up one folder (a root stays where it is).
    void goUp();
    void setUseFilter(bool on);
    // Checks or unchecks every file.
    void setAllSelected(bool on);
    void setFileChecked(int index, bool checked);
    // A click on a file item: highlights it; in save mode its name without extension
    // goes into the name edit.
    void clickFile(int index);
    // The highlight moved by other means (the keyboard): only highlights.
    void setHighlightedFile(int index);
    void setNameText(const QString& text) { m_nameText = text; }

    // The paths handed to the callback on OK, with now as the time of the default name:
    // the checked and highlighted files, or the one file or folder named. A typed name
    // that is an absolute path is taken as it is.
    QStringList resultPaths(const QTime& now) const;

    // Whether a file name passes the extension filter.
    bool acceptsFile(const QString& name) const;

private:
    void buildLists();
    void addToHistory(const QString& path);

    QString m_currentFolder;
    FolderEntries m_listing;  // the current folder as read
    QStringList m_history;
    QList<BrowserRoot> m_roots;
    int m_defaultRootIndex = -1;
    QString m_startFile;
    BrowseMode m_mode = BrowseMode::File;
    QString m_title;
    bool m_saveMode = false;
    QString m_validExtensions;
    QStringList m_extensionList;

    int m_rootIndex = -1;
    int m_historyIndex = -1;
    QStringList m_folders;
    QStringList m_files;
    QList<bool> m_checks;
    int m_highlighted = -1;
    bool m_useFilter = false;
    bool m_allSelected = false;
    QString m_nameText = QStringLiteral("NewFolderFile");
    quint64 m_listsRevision = 0;
};
