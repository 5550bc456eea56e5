// The platform's file browser is the program's own dialog.
#include "ui/FileBrowserDialog.h"
#include "ui/QtPlatform.h"

bool QtPlatform::showFileBrowser(const QString& path, const QString& title, TFolderFile mode,
                                 TSetStringProc callback, const QStringList& extensions,
                                 bool saveMode) {
    return ShowFileBrowser(path, title, mode, std::move(callback), extensions, saveMode);
}
