/*
 * Resolves the folder after cleanPath: an existing folder, or a link to one, is accepted at once;
 * a missing one is made with a single mkdir; anything else gives one warning with its reason and
 * false.
 */
#include "app/notes/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool makeDocumentsFolder(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    const QFileInfo info(path);
    if (info.isDir()) return true;
    QString reason;
    // Checked first because exists() follows links: a dangling link would otherwise reach mkdir
    // and fail there with a less telling reason.
    if (info.isSymLink() && !info.exists())
        reason = QStringLiteral("it is a link to nothing");
    else if (info.exists())
        reason = QStringLiteral("it is not a folder");
    else if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else
        return true;
    qWarning("The Documents folder %s cannot be used (%s): the notes stay silent.", qPrintable(path),
             qPrintable(reason));
    return false;
}
