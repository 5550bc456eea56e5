#pragma once

#include <QList>
#include <QString>

#include "app/filebrowser/MountRoots.h"

// One entry of the file browser's root selector: its caption and the folder it opens.
struct BrowserRoot {
    QString caption;
    QString folder;
};

// The caption of the entry opened when a browser is created.
inline const QString DefaultRootCaption = QStringLiteral("Shared Document");

// The roots this machine offers, in the browser's order: the mount roots ("/" and mounted
// volumes), then the named entries mapped to the XDG user folders, the temporary folder
// and the program's folder (see README.md for the table).
QList<BrowserRoot> fileBrowserRoots(const MountRoots& mounts = MountRoots());
