// The file browser's root entries on Linux. There are no drive letters and no all-users
// folders: the volumes come first, then every named entry stands for the nearest XDG
// folder. The table is in README.md.
#include "app/filebrowser/FileBrowserRoots.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

// Each mount path is appended as both caption and folder, so the volumes come first and each one's
// caption is its own path, such as "/" or "/media/disk/".
QList<BrowserRoot> fileBrowserRoots(const MountRoots& mounts) {
    QList<BrowserRoot> roots;
    for (const QString& v : mounts.paths()) roots.append({v, v});

    // writableLocation gives an empty string when the platform has no such location; that entry
    // then keeps its caption with an empty folder.
    const auto at = [](QStandardPaths::StandardLocation location) {
        return QStandardPaths::writableLocation(location);
    };
    const QString shared = at(QStandardPaths::PublicShareLocation);
    const QString documents = at(QStandardPaths::DocumentsLocation);
    const QString pictures = at(QStandardPaths::PicturesLocation);
    const QString music = at(QStandardPaths::MusicLocation);
    // applicationDirPath needs an application object, so without one (a test with no
    // QCoreApplication) "Library" gets an empty folder instead.
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();

    // Several captions share a folder: all eight "Shared ..." entries and "Public" open the public
    // share location, "Camera" opens Pictures and "Alarm" opens Music. The entries are listed in
    // the selector's order.
    roots.append({
        {QStringLiteral("Shared Document"), shared},
        {QStringLiteral("Shared Camera"), shared},
        {QStringLiteral("Shared Picture"), shared},
        {QStringLiteral("Shared Music"), shared},
        {QStringLiteral("Shared Download"), shared},
        {QStringLiteral("Shared Ringtones"), shared},
        {QStringLiteral("Shared Movies"), shared},
        {QStringLiteral("Shared Alarms"), shared},
        {QStringLiteral("Temp"), QDir::tempPath()},
        {QStringLiteral("Home"), QDir::homePath()},
        {QStringLiteral("Document"), documents},
        {QStringLiteral("Library"), program},
        {QStringLiteral("Cache"), at(QStandardPaths::GenericCacheLocation)},
        {QStringLiteral("Public"), shared},
        {QStringLiteral("Pictures"), pictures},
        {QStringLiteral("Camera"), pictures},
        {QStringLiteral("Music"), music},
        {QStringLiteral("Movies"), at(QStandardPaths::MoviesLocation)},
        {QStringLiteral("Alarm"), music},
        {QStringLiteral("Downloads"), at(QStandardPaths::DownloadLocation)},
    });
    return roots;
}
