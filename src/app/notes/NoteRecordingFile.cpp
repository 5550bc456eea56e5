#include "app/notes/NoteRecordingFile.h"
#include "app/notes/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include "app/ports/Resources.h"
#include "core/text/FileNames.h"
#include "core/text/PathText.h"
#include "core/tones/FileAccess.h"

namespace {
const QString kResourceName = QStringLiteral("48_Notes");
}

// The write goes to a temporary file that replaces the old one only when complete, so a
// failed or interrupted write never leaves half a recording behind. Whatever stands at the
// path is replaced, a link too: the recording is never written into a file a link names.
QString writeNoteRecording(Resources& resources) {
    const QString folder = PathText::withTrailingDelimiter(resources.documentsFolder());
    if (!makeDocumentsFolder(folder)) return {};

    const QByteArray bytes = resources.readResource(kResourceName);
    if (bytes.isEmpty()) return {};

    const QString path = folder + PathText::withExtension(kResourceName, QStringLiteral(".mp3"));
    const QString error = replaceEntry(path, bytes);
    if (!error.isEmpty()) {
        qWarning("The note recording could not be written to %s: %s", qPrintable(FileNames::shown(path)),
                 qPrintable(error));
        return {};
    }
    return path;
}
