#include "app/filebrowser/FileBrowserModel.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/filebrowser/FolderListing.h"
#include "core/text/Fields.h"
#include "core/text/FileNames.h"

namespace {

constexpr int HistoryCapacity = 10;
constexpr int HistoryItemChars = 20;

bool folderExists(const QString& p) {
    struct stat st {};
    return !p.isEmpty() && ::stat(FileNames::encode(p).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

// Names in the order people count: digits compare as numbers ("dir_2" before "dir_10"),
// letters without regard to case.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a[iEnd].isDigit()) ++iEnd;
            while (jEnd < b.size() && b[jEnd].isDigit()) ++jEnd;
            // The value of a run: leading zeros aside, the longer run is the larger.
            qsizetype iFirst = i, jFirst = j;
            while (iFirst + 1 < iEnd && a[iFirst] == u'0') ++iFirst;
            while (jFirst + 1 < jEnd && b[jFirst] == u'0') ++jFirst;
            const QStringView x = QStringView(a).sliced(iFirst, iEnd - iFirst);
            const QStringView y = QStringView(b).sliced(jFirst, jEnd - jFirst);
            if (x.size() != y.size()) return x.size() < y.size();
            if (const int c = x.compare(y); c != 0) return c < 0;
            i = iEnd;
            j = jEnd;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y) return x < y;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names equal but for case or leading zeros still have one order.
    return a < b;
}

// Entries in name order, "." and ".." first: the file system's own order on Linux is the
// order of its hash tables, which no one can find a file in.
void sortEntries(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int rankA = a == u"." ? 0 : a == u".." ? 1 : 2;
        const int rankB = b == u"." ? 0 : b == u".." ? 1 : 2;
        if (rankA != rankB) return rankA < rankB;
        return naturalLess(a, b);
    });
}

// A hidden entry: a name beginning with a dot, other than "." and "..".
bool isHidden(const QString& name) { return name.startsWith(u'.') && name != u"." && name != u".."; }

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
        buildLists();
    }
}

bool FileBrowserModel::acceptsFile(const QString& name) const {
    if (!m_useFilter || m_extensionList.isEmpty()) return true;
    const QString ext = extensionOf(name);
    if (ext.isEmpty()) return false;
    return std::any_of(m_extensionList.begin(), m_extensionList.end(),
                       [&](const QString& valid) { return asciiEqualNoCase(ext, valid); });
}

void FileBrowserModel::buildLists() {
    // The filter also keeps hidden entries out; without it everything is listed.
    m_folders.clear();
    for (const QString& name : m_listing.folders)
        if (!m_useFilter || !isHidden(name)) m_folders.append(name);
    // A folder that cannot be read still offers the way out of it.
    if (!m_listing.error.isEmpty()) {
        if (!m_folders.contains(QStringLiteral("."))) m_folders.append(QStringLiteral("."));
        if (!m_folders.contains(QStringLiteral(".."))) m_folders.append(QStringLiteral(".."));
    }
    sortEntries(m_folders);
    m_files.clear();
    m_checks.clear();
    m_highlighted = -1;
    for (const QString& name : m_listing.files)
        if (acceptsFile(name) && (!m_useFilter || !isHidden(name))) m_files.append(name);
    sortEntries(m_files);
    m_checks = QList<bool>(m_files.size(), false);
    ++m_listsRevision;
}

QString FileBrowserModel::folderProblem() const {
    return m_listing.error.isEmpty() ? QString()
                                     : QStringLiteral("This folder cannot be read: %1.").arg(m_listing.error);
}

bool FileBrowserModel::goToFolder(QString path) {
    // An empty path names no folder (appending the delimiter would make it the root).
    if (path.isEmpty()) return false;
    if (!path.endsWith(u'/')) path += u'/';
    if (!folderExists(path)) return false;
    m_currentFolder = path;
    m_listing = listFolder(m_currentFolder);
    m_allSelected = false;
    buildLists();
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
    buildLists();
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

QStringList FileBrowserModel::resultPaths(const QTime& now) const {
    const QString& p = m_currentFolder;
    // A typed name that is an absolute path is taken as it is.
    const auto typed = [&p](const QString& name) { return name.startsWith(u'/') ? name : p + name; };
    if (m_mode == BrowseMode::File) {
        if (m_saveMode)
            return {typed(m_nameText.isEmpty() ? QStringLiteral("saveFn_") + now.toString(SaveNameTimeFormat)
                                               : m_nameText)};
        QStringList paths;
        for (qsizetype i = 0; i < m_files.size(); ++i)
            if (m_checks[i] || i == m_highlighted) paths.append(p + m_files[i]);
        return paths;
    }
    if (m_saveMode) {
        // Characters 0 to 32 at both ends do not belong to a folder name.
        qsizetype first = 0, last = m_nameText.size();
        while (first < last && m_nameText[first].unicode() <= 32) ++first;
        while (last > first && m_nameText[last - 1].unicode() <= 32) --last;
        return {typed(m_nameText.mid(first, last - first))};
    }
    return {p};
}
