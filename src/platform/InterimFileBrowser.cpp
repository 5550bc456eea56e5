// Interim file chooser until the program's own file browser is in. To be replaced.
#include <QFileDialog>

#include "platform/QtPlatform.h"

bool QtPlatform::showFileBrowser(const QString& path, const QString& title, TFolderFile,
                                 TSetStringProc callback, const QStringList&, bool saveMode) {
    const QString chosen = saveMode ? QFileDialog::getSaveFileName(nullptr, title, path)
                                    : QFileDialog::getOpenFileName(nullptr, title, path);
    if (chosen.isEmpty()) return false;
    if (callback) callback(saveMode ? chosen : chosen + u';');
    return true;
}
