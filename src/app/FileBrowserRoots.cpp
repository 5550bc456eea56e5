// The file browser's root entries on Linux. There are no drive letters and no all-users
// folders: the volumes come first, then every named entry stands for the nearest XDG
// folder. The table is in README.md.
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/FileBrowserModel.h"
#include "support/FileManager.h"

// Volumes come first, each with its path as both caption and folder, followed by 20 named entries
// in a fixed order, several of them sharing one folder. A location that Qt cannot determine comes
// back empty; GoToFolder refuses an empty folder, so choosing such an entry leaves the browser
// where it was.
QList<TBrowserRoot> FileBrowserRoots() {
    QList<TBrowserRoot> roots;
    QStringList volumes;
    QStringList* list = &volumes;
    WinFileManager->EnumerateAllDrives(list, false);
    for (const QString& v : volumes) roots.append({v, v});

    const auto at = [](QStandardPaths::StandardLocation location) {
        return QStandardPaths::writableLocation(location);
    };
    const QString shared = at(QStandardPaths::PublicShareLocation);
    const QString documents = at(QStandardPaths::DocumentsLocation);
    const QString pictures = at(QStandardPaths::PicturesLocation);
    const QString music = at(QStandardPaths::MusicLocation);
    // Without an application object, "Library" gets an empty folder.
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();

    // "Shared Document" is DefaultRootCaption, so a new browser opens on the public share folder.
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
