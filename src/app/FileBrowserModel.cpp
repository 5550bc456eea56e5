/*
 * Keeps the file browser's state without a window: the folder shown, its sorted folder and file
 * lists, the extension filter, the check marks, the highlight, the name edit and a history of
 * visited folders. Every move goes through GoToFolder, which checks that the folder exists, lists
 * it through CrsFileManager, rebuilds the file list and records the folder in the history. Roots,
 * history entries, folder clicks and GoParent all reach it. Each rebuild clears the checks and the
 * highlight and bumps the revision, so an index into FFiles taken before a rebuild no longer
 * holds.
 */
#include "app/FileBrowserModel.h"

#include <QFileInfo>
#include <algorithm>

#include "support/FileManager.h"
#include "core/text/Fields.h"

namespace {

// At 10 entries the oldest, which is the last one, is dropped before the new folder is prepended.
constexpr int HistoryCapacity = 10;
constexpr int HistoryItemChars = 20;

bool folderExists(const QString& p) { return !p.isEmpty() && QFileInfo(p).isDir(); }

// Only A to Z are folded, so ".MTF" matches ".mtf" but accented letters differ by case; strings of
// different length never match.
bool asciiEqualNoCase(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The extension of a name: from its last dot on, dot included; empty without a dot.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// "song.v2.mtf" gives "song.v2"; a name without a dot comes back whole.
QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The folder part of a path, up to and including its last delimiter.
QString folderPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

// Entries in name order, "." and ".." first: the file system's own order on Linux is the
// order of its hash tables, which no one can find a file in.
void sortEntries(QStringList& names) {
    // Ties left by the case-insensitive compare are broken by UTF-16 order, so "B.mtf" sorts
    // before "b.mtf".
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int rankA = a == u"." ? 0 : a == u".." ? 1 : 2;
        const int rankB = b == u"." ? 0 : b == u".." ? 1 : 2;
        if (rankA != rankB) return rankA < rankB;
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace

// SetValidExtensions switches the filter on here and builds a list while the path is still empty,
// so the list stays empty. Without a root captioned DefaultRootCaption, no folder is shown and
// RootIndex stays -1.
TFileBrowserModel::TFileBrowserModel(const QString& sValidExts, QList<TBrowserRoot> roots)
    : FRoots(std::move(roots)) {
    SetValidExtensions(sValidExts);
    SetInSaveMode(false);
    for (qsizetype i = 0; i < FRoots.size(); ++i) {
        if (FRoots[i].Caption == DefaultRootCaption) {
            FDefaultRootFolderID = int(i);
            break;
        }
    }
    if (FDefaultRootFolderID >= 0) SelectRoot(FDefaultRootFolderID);
}

QString TFileBrowserModel::Caption() const {
    return FInSaveMode ? QStringLiteral("Save Dialog") : QStringLiteral("Open Dialog");
}

void TFileBrowserModel::SetInSaveMode(bool value) {
    FInSaveMode = value;
    FTitle = value ? QStringLiteral("Save") : QStringLiteral("Load");
}

void TFileBrowserModel::SetValidExtensions(const QString& text) {
    FValidExtension = text;
    FValidExtArray = Fields::split(text, QStringLiteral(";"));
    // Only a call that switches the filter on rebuilds the list; later calls change the extensions
    // but leave FFiles as it is until the next rebuild.
    if (!FUseFilter) {
        FUseFilter = true;
        BuildFileList();
    }
}

bool TFileBrowserModel::AcceptsFile(const QString& name) const {
    // With no extensions set, every file passes; once one is set, a name without a dot fails. For
    // example, "a.MTF" passes the filter ".mtf".
    if (!FUseFilter || FValidExtArray.isEmpty()) return true;
    const QString ext = extensionOf(name);
    if (ext.isEmpty()) return false;
    return std::any_of(FValidExtArray.begin(), FValidExtArray.end(),
                       [&](const QString& valid) { return asciiEqualNoCase(ext, valid); });
}

void TFileBrowserModel::BuildFileList() {
    FFiles.clear();
    FChecks.clear();
    FHighlighted = -1;
    if (!FActBrowserPath.isEmpty()) {
        QStringList folders, files;
        // The folder list from this call is not used; files are sorted before filtering, so FFiles
        // stays in name order.
        CrsFileManager->GetList_Dir_Files(FActBrowserPath, &folders, &files, true);
        sortEntries(files);
        for (const QString& name : files)
            if (AcceptsFile(name)) FFiles.append(name);
    }
    // One unchecked entry per listed file keeps FChecks and FFiles index for index, which
    // ResultText relies on.
    FChecks = QList<bool>(FFiles.size(), false);
    ++FListsRevision;
}

bool TFileBrowserModel::GoToFolder(QString p) {
    // An empty path names no folder (appending the delimiter would make it the root).
    if (p.isEmpty()) return false;
    // The delimiter is added before the check, so "/home/u" and "/home/u/" give the same folder
    // and the same history entry.
    if (!p.endsWith(u'/')) p += u'/';
    if (!folderExists(p)) return false;
    FActBrowserPath = p;
    QStringList folders, files;
    CrsFileManager->GetList_Dir_Files(FActBrowserPath, &folders, &files, true);
    sortEntries(folders);
    FFolders = folders;
    FSelectAll = false;
    BuildFileList();
    AddToHistory(p);
    return true;
}

void TFileBrowserModel::AddToHistory(const QString& p) {
    if (!folderExists(p)) return;
    // A folder already in the history, in any case, keeps its place and leaves HistoryIndex
    // unchanged; a new one goes to the front at index 0.
    const bool known = std::any_of(FDirHistryList.begin(), FDirHistryList.end(), [&](const QString& h) {
        return h.compare(p, Qt::CaseInsensitive) == 0;
    });
    if (known) return;
    if (FDirHistryList.size() >= HistoryCapacity) FDirHistryList.removeLast();
    FDirHistryList.prepend(p);
    FHistoryIndex = 0;
}

// A 25-character entry gives "~" plus characters 4 to 23; a 21-character entry loses only its last
// character.
QString TFileBrowserModel::HistoryItem(const QString& entry) {
    const qsizetype length = entry.size();
    if (length <= HistoryItemChars) return entry;
    // The 20 characters before the last one: the trailing delimiter is not shown.
    return u'~' + entry.mid(length - HistoryItemChars - 1, HistoryItemChars);
}

QStringList TFileBrowserModel::HistoryItems() const {
    QStringList items;
    for (const QString& entry : FDirHistryList) items.append(HistoryItem(entry));
    return items;
}

void TFileBrowserModel::SetActFullFileName(const QString& fileName) {
    // For "/a/b/c.mtf" the folder is "/a/b/". The browser moves there even when the file does not
    // exist, and a filtered-out file is stored but not highlighted.
    const QString folder = folderPart(fileName);
    if (folderExists(folder)) GoToFolder(folder);
    if (!CrsFileManager->CrsFileExists(fileName)) return;
    FActFullFileName = fileName;
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const int index = int(FFiles.indexOf(name));
    if (index >= 0) {
        FHighlighted = index;
        FNameText = withoutExtension(name);
    }
}

void TFileBrowserModel::SelectRoot(int index) {
    if (index < 0 || index >= FRoots.size()) return;
    FRootIndex = index;
    GoToFolder(FRoots[index].Folder);
}

// The folder is already in the history, so going there does not reorder it.
void TFileBrowserModel::SelectHistory(int index) {
    if (index < 0 || index >= FDirHistryList.size()) return;
    FHistoryIndex = index;
    GoToFolder(FDirHistryList[index]);
}

void TFileBrowserModel::FolderClicked(const QString& name) {
    if (name == u".") return;
    if (name == u"..") {
        GoParent();
        return;
    }
    GoToFolder(FActBrowserPath + name);
}

// "/a/b/" becomes "/a/"; at "/" the parent is empty, GoToFolder refuses it, and the browser stays
// put.
void TFileBrowserModel::GoParent() {
    QString p = FActBrowserPath;
    if (p.endsWith(u'/')) p.chop(1);
    GoToFolder(folderPart(p));
}

void TFileBrowserModel::SetUseFilter(bool on) {
    if (FUseFilter == on) return;
    FUseFilter = on;
    BuildFileList();
}

void TFileBrowserModel::SetSelectAll(bool on) {
    FSelectAll = on;
    for (bool& c : FChecks) c = on;
}

void TFileBrowserModel::SetFileChecked(int index, bool checked) {
    if (index >= 0 && index < FChecks.size()) FChecks[index] = checked;
}

void TFileBrowserModel::FileClicked(int index) {
    if (index < 0 || index >= FFiles.size()) return;
    FHighlighted = index;
    if (FInSaveMode) FNameText = withoutExtension(FFiles[index]);
}

void TFileBrowserModel::SetHighlightedFile(int index) {
    FHighlighted = index >= 0 && index < FFiles.size() ? index : -1;
}

// In file save mode this is the path plus the name (or "saveFn_" plus the time) with no extension
// added. In file open mode it is each checked or highlighted file as a full path followed by ";",
// or empty when there are none. In folder mode it is the path, plus the trimmed name when saving.
QString TFileBrowserModel::ResultText(const QTime& now) const {
    const QString& p = FActBrowserPath;
    if (FSelectFolderFileMode == TFolderFile::ffFile) {
        if (FInSaveMode)
            return p + (FNameText.isEmpty() ? QStringLiteral("saveFn_") + now.toString(SaveNameTimeFormat)
                                            : FNameText);
        QString text;
        for (qsizetype i = 0; i < FFiles.size(); ++i)
            if (FChecks[i] || i == FHighlighted) text += p + FFiles[i] + u';';
        return text;
    }
    if (FInSaveMode) {
        // Characters 0 to 32 at both ends do not belong to a folder name.
        qsizetype first = 0, last = FNameText.size();
        while (first < last && FNameText[first].unicode() <= 32) ++first;
        while (last > first && FNameText[last - 1].unicode() <= 32) --last;
        return p + FNameText.mid(first, last - first);
    }
    return p;
}
