/*
 * Reads a mount table in the format of /proc/self/mounts and keeps, after "/", the mount points
 * under /media/, /run/media/ and /mnt/. The table's octal escapes are turned back into bytes
 * before FileNames decoding.
 */
#include "app/filebrowser/MountRoots.h"

#include <QFile>

#include "core/text/FileNames.h"

namespace {

// Mount-table fields escape blanks and a few other bytes as \ooo.
QString unescapeMountPath(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Example: "my\040disk" becomes "my disk", 040 octal being 32, a blank. A backslash
        // without three following bytes, or with non-octal ones, is copied as it is.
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
    return FileNames::decode(out);
}

}  // namespace

MountRoots::MountRoots(QString mountTable) : m_mountTable(std::move(mountTable)) {}

QStringList MountRoots::paths() const {
    QStringList roots{QStringLiteral("/")};
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly)) return roots;
    // Field 1 is the mount point; lines with fewer than two fields, such as the empty one after
    // the last newline, are skipped.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2) continue;
        QString mount = unescapeMountPath(fields[1]);
        if (!mount.startsWith(QLatin1String("/media/")) &&
            !mount.startsWith(QLatin1String("/run/media/")) &&
            !mount.startsWith(QLatin1String("/mnt/")))
            continue;
        // The "/" is added before the duplicate check, so a point mounted twice is listed once.
        if (!mount.endsWith(u'/')) mount += u'/';
        if (!roots.contains(mount)) roots.append(mount);
    }
    return roots;
}
