#include "app/notes/NoteRecordingFile.h"
#include "app/notes/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/ports/Resources.h"
#include "core/text/PathText.h"

namespace {
const QString kResourceName = QStringLiteral("48_Notes");
}

// The write goes to a temporary file that replaces the old one only when complete, so a
// failed or interrupted write never leaves half a recording behind.
QString writeNoteRecording(Resources& resources) {
    const QString folder = PathText::withTrailingDelimiter(resources.documentsFolder());
    if (!makeDocumentsFolder(folder)) return {};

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
