/*
 * Two file-system helpers, each reached through a constant pointer to a global instance. The first
 * tells files from folders and lists the entries of a folder whose names start with a given
 * prefix, splitting folders from everything else with readdir, and with stat where the entry type
 * alone cannot tell. The second builds the browsable roots from "/" plus the mount points under
 * /media, /run/media and /mnt in the mount table, after undoing the table's octal escapes.
 */
#include "support/FileManager.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace {
TCrsFileManager theCrsFileManager;
TWinFileManager theWinFileManager;

// folder must end with '/', since the entry name is appended to it directly. A link or an unknown
// type is settled by stat, which follows links, so a link to a folder counts as a folder and a
// dangling link does not.
bool isFolder(const QByteArray& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    const QByteArray path = folder + entry->d_name;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Mount-table fields escape blanks and a few other bytes as \ooo.
QString unescapeMountPath(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three digits after the backslash, at i+1 to i+3. For example, "a\040b"
        // gives octal 040 = 32, a blank, so the result is "a b". A backslash that is too near the
        // end, or not followed by octal digits, is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}
}  // namespace

TCrsFileManager* const CrsFileManager = &theCrsFileManager;
TWinFileManager* const WinFileManager = &theWinFileManager;

bool TCrsFileManager::CrsFileExists(const QString& aFileName) const {
    // An empty name gives false without calling stat.
    if (aFileName.isEmpty()) return false;
    struct stat st {};
    // stat follows links, so a link to a file counts and a dangling link does not.
    return ::stat(QFile::encodeName(aFileName).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void TCrsFileManager::GetList_Dir_Files(const QString& sDir, QStringList* aDirLst,
                                        QStringList* aFnLst, bool aClearList) const {
    if (!aDirLst || !aFnLst) return;
    if (aClearList) {
        aDirLst->clear();
        aFnLst->clear();
    }
    const QByteArray pattern = QFile::encodeName(sDir);
    struct stat st {};
    // sDir itself must stat as a folder. With "/tmp/songs/" the folder is "/tmp/songs/" and the
    // prefix is empty, so every entry is listed, "." and ".." included.
    if (pattern.isEmpty() || ::stat(pattern.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;

    // The pattern is sDir + "*": the folder is everything up to the last delimiter and
    // the rest is a name prefix that every listed entry must start with.
    const qsizetype cut = pattern.lastIndexOf('/');
    // Without any '/', the working folder is read and the whole pattern becomes the prefix.
    const QByteArray folder = cut < 0 ? QByteArray("./") : pattern.left(cut + 1);
    const QByteArray prefix = pattern.mid(cut + 1);

    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix)) continue;
        if (isFolder(folder, entry))
            aDirLst->append(QFile::decodeName(name));
        else
            aFnLst->append(QFile::decodeName(name));
    }
    ::closedir(dir);
}

// DrvsLst is a reference so that a list created here reaches the caller, who then owns it.
void TWinFileManager::EnumerateAllDrives(QStringList*& DrvsLst,
                                         bool blGetOnlyDriveCharacter) const {
    if (!DrvsLst)
        DrvsLst = new QStringList;
    else
        DrvsLst->clear();

    // "/" is always the first root, even when the mount table cannot be read.
    QStringList roots{QStringLiteral("/")};
    QFile table(MountTable);
    if (table.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : table.readAll().split('\n')) {
            // Blanks inside a mount point are escaped, so splitting the line on blanks keeps the
            // second field, the mount point, whole.
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 2) continue;
            QString mount = unescapeMountPath(fields[1]);
            if (!mount.startsWith(QLatin1String("/media/")) &&
                !mount.startsWith(QLatin1String("/run/media/")) &&
                !mount.startsWith(QLatin1String("/mnt/")))
                continue;
            if (!mount.endsWith(u'/')) mount += u'/';
            // A point mounted more than once is listed once.
            if (!roots.contains(mount)) roots.append(mount);
        }
    }
    for (const QString& root : roots) {
        if (!blGetOnlyDriveCharacter || root == QLatin1String("/"))
            DrvsLst->append(root);
        else
            DrvsLst->append(QFileInfo(root.chopped(1)).fileName());
    }
}
