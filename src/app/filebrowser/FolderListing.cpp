/*
 * Wraps stat, opendir and readdir on the byte form of paths, with FileNames encoding and decoding
 * each name so it keeps its exact bytes. fileExists asks stat about one path; listFolder first
 * checks that the whole pattern names a folder, then splits it into a folder and a name prefix and
 * sorts each matching entry into folders or files.
 */
#include "app/filebrowser/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/text/FileNames.h"

namespace {

// A link or an entry whose type the file system does not report needs stat, which follows links: a
// link to a folder counts as a folder, a broken link as a file.
bool isFolder(const QByteArray& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    const QByteArray path = folder + entry->d_name;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool fileExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st {};
    return ::stat(FileNames::encode(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FolderEntries listFolder(const QString& pattern) {
    FolderEntries entries;
    const QByteArray encoded = FileNames::encode(pattern);
    struct stat st {};
    if (encoded.isEmpty() || ::stat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return entries;

    // The folder is everything up to the last delimiter and the rest is a name prefix
    // that every listed entry must start with.
    const qsizetype cut = encoded.lastIndexOf('/');
    // Both forms end with "/", which isFolder relies on when it appends a name. Example:
    // "/home/u/" gives folder "/home/u/" and an empty prefix that every name starts with.
    const QByteArray folder = cut < 0 ? QByteArray("./") : encoded.left(cut + 1);
    const QByteArray prefix = encoded.mid(cut + 1);

    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        // errno is read right after opendir fails, before any other call can change it.
        entries.error = QString::fromLocal8Bit(std::strerror(errno));
        return entries;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix)) continue;
        if (isFolder(folder, entry))
            entries.folders.append(FileNames::decode(name));
        else
            entries.files.append(FileNames::decode(name));
    }
    ::closedir(dir);
    return entries;
}
