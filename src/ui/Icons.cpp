/*
 * Builds the toolbar image list once from the numbered SVG files in :/icons and serves icons and
 * the entry count from that map.
 */
#include "ui/Icons.h"

#include <QDir>
#include <QMap>

namespace {
// Index -> resource path, read once from the icon folder.
const QMap<int, QString>& ImageList() {
    static const QMap<int, QString> list = [] {
        QMap<int, QString> out;
        const QDir dir(QStringLiteral(":/icons"));
        for (const QString& name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            bool numbered = false;
            const int index = name.section(QLatin1Char('-'), 0, 0).toInt(&numbered);
            // A name without a leading number before "-" is skipped, such as "piano.svg", where
            // toInt fails on the whole name.
            if (numbered) out.insert(index, dir.filePath(name));
        }
        return out;
    }();
    return list;
}
}  // namespace

QIcon ImageListIcon(int index) {
    const QString path = ImageList().value(index);
    // An unknown index, including -1, finds no path and yields an empty QIcon.
    return path.isEmpty() ? QIcon() : QIcon(path);
}

int ImageListCount() { return int(ImageList().size()); }
