#pragma once

#include <QString>
#include <QStringList>

// The roots the file browser offers besides its named entries. Linux has no drives: the
// list holds "/" and then every mounted removable or extra volume (mount points under
// /media, /run/media and /mnt), each with a trailing "/", in mount-table order.
class MountRoots {
public:
    // Tests point mountTable at a file of their own.
    explicit MountRoots(QString mountTable = QStringLiteral("/proc/self/mounts"));

    // Reads the mount table now; "/" alone when it cannot be read.
    QStringList paths() const;

private:
    QString m_mountTable;
};
