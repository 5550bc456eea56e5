#include "ui/QtResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString QtResources::documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(folder);
}

// Embedded resources are looked up by name without regard to letter case, so
// "48_Notes" finds the recording stored as "48_NOTES".
QByteArray QtResources::readResource(const QString& name) {
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().compare(name, Qt::CaseInsensitive) != 0) continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
    return {};
}
