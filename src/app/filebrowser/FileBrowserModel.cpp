#include "app/filebrowser/FileBrowserModel.h"

#include <QFileInfo>
#include <algorithm>

#include "app/filebrowser/FolderListing.h"
#include "core/text/Fields.h"

namespace {

constexpr int HistoryCapacity = 10;
constexpr int HistoryItemChars = 20;

bool folderExists(const QString& p) { return !p.isEmpty() && QFileInfo(p).isDir(); }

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

QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The folder part of a path, up to and including its last delimiter.
QString folderPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

// Entries in name order, "." and ".." first: the file system's own order on Linux is the
// order of its hash tables, which no one can find a file in.
void sortEntries(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int rankA = a == u"." ? 0 : a == u".." ? 1 : 2;
        const int rankB = b == u"." ? 0 : b == u".." ? 1 : 2;
        if (rankA != rankB) return rankA < rankB;
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace

FileBrowserModel::FileBrowserModel(const QString& validExtensions, QList<BrowserRoot> roots)
    : m_roots(std::move(roots)) {
    setValidExtensions(validExtensions);
    setSaveMode(false);
    for (qsizetype i = 0; i < m_roots.size(); ++i) {
        if (m_roots[i].caption == DefaultRootCaption) {
            m_defaultRootIndex = int(i);
            break;
        }
    }
    if (m_defaultRootIndex >= 0) selectRoot(m_defaultRootIndex);
}

QString FileBrowserModel::caption() const {
    return m_saveMode ? QStringLiteral("Save Dialog") : QStringLiteral("Open Dialog");
}

void FileBrowserModel::setSaveMode(bool on) {
    m_saveMode = on;
    m_title = on ? QStringLiteral("Save") : QStringLiteral("Load");
}

void FileBrowserModel::setValidExtensions(const QString& text) {
    m_validExtensions = text;
    m_extensionList = Fields::split(text, QStringLiteral(";"));
    if (!m_useFilter) {
        m_useFilter = true;
        buildFileList();
    }
}

bool FileBrowserModel::acceptsFile(const QString& name) const {
    if (!m_useFilter || m_extensionList.isEmpty()) return true;
    const QString ext = extensionOf(name);
    if (ext.isEmpty()) return false;
    return std::any_of(m_extensionList.begin(), m_extensionList.end(),
                       [&](const QString& valid) { return asciiEqualNoCase(ext, valid); });
}

void FileBrowserModel::buildFileList() {
    m_files.clear();
    m_checks.clear();
    m_highlighted = -1;
    if (!m_currentFolder.isEmpty()) {
        QStringList files = listFolder(m_currentFolder).files;
        sortEntries(files);
        for (const QString& name : files)
            if (acceptsFile(name)) m_files.append(name);
    }
    m_checks = QList<bool>(m_files.size(), false);
    ++m_listsRevision;
}

bool FileBrowserModel::goToFolder(QString path) {
    // An empty path names no folder (appending the delimiter would make it the root).
    if (path.isEmpty()) return false;
    if (!path.endsWith(u'/')) path += u'/';
    if (!folderExists(path)) return false;
    m_currentFolder = path;
    QStringList folders = listFolder(m_currentFolder).folders;
    sortEntries(folders);
    m_folders = folders;
    m_allSelected = false;
    buildFileList();
    addToHistory(path);
    return true;
}

void FileBrowserModel::addToHistory(const QString& path) {
    if (!folderExists(path)) return;
    const bool known = std::any_of(m_history.begin(), m_history.end(), [&](const QString& h) {
        return h.compare(path, Qt::CaseInsensitive) == 0;
    });
    if (known) return;
    if (m_history.size() >= HistoryCapacity) m_history.removeLast();
    m_history.prepend(path);
    m_historyIndex = 0;
}

QString FileBrowserModel::historyItem(const QString& entry) {
    const qsizetype length = entry.size();
    if (length <= HistoryItemChars) return entry;
    // The 20 characters before the last one: the trailing delimiter is not shown.
    return u'~' + entry.mid(length - HistoryItemChars - 1, HistoryItemChars);
}

QStringList FileBrowserModel::historyItems() const {
    QStringList items;
    for (const QString& entry : m_history) items.append(historyItem(entry));
    return items;
}

void FileBrowserModel::setStartFile(const QString& fileName) {
    const QString folder = folderPart(fileName);
    if (folderExists(folder)) goToFolder(folder);
    if (!fileExists(fileName)) return;
    m_startFile = fileName;
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const int index = int(m_files.indexOf(name));
    if (index >= 0) {
        m_highlighted = index;
        m_nameText = withoutExtension(name);
    }
}

void FileBrowserModel::selectRoot(int index) {
    if (index < 0 || index >= m_roots.size()) return;
    m_rootIndex = index;
    goToFolder(m_roots[index].folder);
}

void FileBrowserModel::selectHistory(int index) {
    if (index < 0 || index >= m_history.size()) return;
    m_historyIndex = index;
    goToFolder(m_history[index]);
}

void FileBrowserModel::clickFolder(const QString& name) {
    if (name == u".") return;
    if (name == u"..") {
        goUp();
        return;
    }
    goToFolder(m_currentFolder + name);
}

void FileBrowserModel::goUp() {
    QString p = m_currentFolder;
    if (p.endsWith(u'/')) p.chop(1);
    goToFolder(folderPart(p));
}

void FileBrowserModel::setUseFilter(bool on) {
    if (m_useFilter == on) return;
    m_useFilter = on;
    buildFileList();
}

void FileBrowserModel::setAllSelected(bool on) {
    m_allSelected = on;
    for (bool& c : m_checks) c = on;
}

void FileBrowserModel::setFileChecked(int index, bool checked) {
    if (index >= 0 && index < m_checks.size()) m_checks[index] = checked;
}

void FileBrowserModel::clickFile(int index) {
    if (index < 0 || index >= m_files.size()) return;
    m_highlighted = index;
    if (m_saveMode) m_nameText = withoutExtension(m_files[index]);
}

void FileBrowserModel::setHighlightedFile(int index) {
    m_highlighted = index >= 0 && index < m_files.size() ? index : -1;
}

QString FileBrowserModel::resultText(const QTime& now) const {
    const QString& p = m_currentFolder;
    if (m_mode == BrowseMode::File) {
        if (m_saveMode)
            return p + (m_nameText.isEmpty() ? QStringLiteral("saveFn_") + now.toString(SaveNameTimeFormat)
                                            : m_nameText);
        QString text;
        for (qsizetype i = 0; i < m_files.size(); ++i)
            if (m_checks[i] || i == m_highlighted) text += p + m_files[i] + u';';
        return text;
    }
    if (m_saveMode) {
        // Characters 0 to 32 at both ends do not belong to a folder name.
        qsizetype first = 0, last = m_nameText.size();
        while (first < last && m_nameText[first].unicode() <= 32) ++first;
        while (last > first && m_nameText[last - 1].unicode() <= 32) --last;
        return p + m_nameText.mid(first, last - first);
    }
    return p;
}
