#pragma once

#include <QString>
#include <QStringList>

class TAbstractCrsFileManager {
public:
    virtual ~TAbstractCrsFileManager() = default;
};

// File existence and folder listing for the tone-file reader and the file browser.
class TCrsFileManager : public TAbstractCrsFileManager {
public:
    const QString& UnitFileName() const { return FUnitFileName; }

    // True when the path names an existing file (a folder gives false); links followed.
    bool CrsFileExists(const QString& aFileName) const;

    // Lists the entries matching sDir followed directly by "*": sDir must end with the
    // path delimiter to list that folder (without it, the parent's entries whose names
    // begin with the last component are listed). Folders, "." and ".." included, go to
    // aDirLst and everything else to aFnLst, bare names in the order the file system
    // returns them, hidden entries too. Either list missing: nothing happens. With
    // aClearList both are emptied first; a folder that does not exist adds nothing.
    void GetList_Dir_Files(const QString& sDir, QStringList* aDirLst, QStringList* aFnLst,
                           bool aClearList) const;

private:
    QString FUnitFileName = QStringLiteral("TCrsFileManager");
};

// The roots the file browser offers in place of drive letters. Linux has no drives: the
// list holds "/" and then every mounted removable or extra volume (mount points under
// /media, /run/media and /mnt), each with a trailing "/", in mount-table order.
class TWinFileManager {
public:
    const QString& UnitFileName() const { return FUnitFileName; }

    // Empties DrvsLst (creating it when null) and fills it with the roots. With
    // blGetOnlyDriveCharacter each root is given by its bare name ("/" for the root).
    void EnumerateAllDrives(QStringList*& DrvsLst, bool blGetOnlyDriveCharacter) const;

    // Where the mount table is read; tests point it at a file of their own.
    QString MountTable = QStringLiteral("/proc/self/mounts");

private:
    QString FUnitFileName = QStringLiteral("TWinFileManager");
};

extern TCrsFileManager* const CrsFileManager;
extern TWinFileManager* const WinFileManager;
