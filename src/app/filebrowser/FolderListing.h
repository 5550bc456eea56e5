#pragma once

#include <QString>
#include <QStringList>

// What the file browser asks of the file system. Free functions: they hold no state.

// True when the path names an existing file (a folder gives false); links followed.
bool fileExists(const QString& path);

// The entries of one listing, as bare names in the order the file system returns them.
// Names are FileNames' text: every name comes back to its exact bytes.
struct FolderEntries {
    QStringList folders;  // folders, "." and ".." included
    QStringList files;    // everything else, hidden entries too
    QString error;        // why the folder could not be read, else empty
};

// Lists the entries matching pattern followed directly by "*": the pattern must end with
// the path delimiter to list that folder (without it, the parent's entries whose names
// begin with the last component are listed). A folder that does not exist lists nothing;
// one that cannot be read lists nothing and says why.
FolderEntries listFolder(const QString& pattern);
