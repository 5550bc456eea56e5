#include "app/notes/NoteRecordingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "app/ports/Resources.h"
#include "core/text/PathText.h"

namespace {
const QString kResourceName = QStringLiteral("48_Notes");
}

namespace {
// Makes the Documents folder (one level, as a fresh home lacks only that) and says why it
// cannot be used when it cannot: every note is silent then, and the user must learn why.
bool documentsFolderUsable(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    const QByteArray path = QFile::encodeName(folder);
    QString reason;
    if (info.exists() || info.isSymLink())
        reason = info.isSymLink() && !info.exists() ? QStringLiteral("it is a link to nothing")
                                                    : QStringLiteral("it is not a folder");
    else if (::mkdir(path.constData(), 0777) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else
        return true;
    qWarning("The Documents folder %s cannot be used (%s): the notes stay silent.",
             qPrintable(folder), qPrintable(reason));
    return false;
}
}  // namespace

// The write goes to a temporary file that replaces the old one only when complete, so a
// failed or interrupted write never leaves half a recording behind.
QString writeNoteRecording(Resources& resources) {
    const QString documents = QDir::cleanPath(resources.documentsFolder());
    if (!documentsFolderUsable(documents)) return {};
    const QString folder = PathText::withTrailingDelimiter(documents);

    const QByteArray bytes = resources.readResource(kResourceName);
    if (bytes.isEmpty()) return {};

    QSaveFile file(folder + PathText::withExtension(kResourceName, QStringLiteral(".mp3")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("The note recording could not be written to %s: %s",
                 qPrintable(file.fileName()), qPrintable(file.errorString()));
        return {};
    }
    return file.fileName();
}
