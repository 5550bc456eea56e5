#include "ui/StartupEnvironment.h"

#include <pwd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace StartupEnvironment {

QString homeFolder(const QByteArray& homeVariable, const QString& userDatabaseHome,
                   const QString& temporaryFolder) {
    if (!homeVariable.isEmpty()) return QString::fromLocal8Bit(homeVariable);
    // Service accounts often have "/" or a folder that does not exist as their home; the
    // Documents folder must not be made at the top of the file system.
    const QString home = QDir::cleanPath(userDatabaseHome);
    if (!userDatabaseHome.isEmpty() && home != QStringLiteral("/") && QFileInfo(home).isDir())
        return home;
    return QDir::cleanPath(temporaryFolder);
}

DisplayRequest displayRequest(const QStringList& arguments) {
    DisplayRequest request{qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                           qEnvironmentVariable("WAYLAND_DISPLAY")};
    // Qt's own options win over the environment, as they do inside Qt; "--x" is "-x".
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString option = arguments[i];
        if (option.startsWith(QStringLiteral("--"))) option.remove(0, 1);
        if (option == QStringLiteral("-platform"))
            request.platform = arguments[i + 1];
        else if (option == QStringLiteral("-display"))
            request.x11Display = arguments[i + 1];
    }
    return request;
}

QString displayProblem(const DisplayRequest& request,
                       const std::function<bool(const QString& display)>& canOpenX11) {
    // A platform list ("wayland;xcb") is tried in order; options follow a colon.
    QStringList platforms;
    for (const QString& entry : request.platform.split(u';', Qt::SkipEmptyParts))
        platforms.append(entry.section(u':', 0, 0).trimmed());
    const bool qtDefault = platforms.isEmpty();
    for (const QString& p : platforms) {
        // offscreen, minimal, vnc, eglfs, linuxfb...: no display server is needed, or Qt
        // knows better than this check.
        if (p != QStringLiteral("xcb") && !p.startsWith(QStringLiteral("wayland"))) return {};
    }
    const bool triesX11 = qtDefault || platforms.contains(QStringLiteral("xcb"));
    const bool triesWayland =
        qtDefault || std::any_of(platforms.begin(), platforms.end(), [](const QString& p) {
            return p.startsWith(QStringLiteral("wayland"));
        });
    if (triesWayland && !request.waylandDisplay.isEmpty()) return {};
    if (triesX11 && !request.x11Display.isEmpty()) {
        if (canOpenX11(request.x11Display)) return {};
        return QStringLiteral(
                   "piano: cannot open the display \"%1\": no X server answers there, "
                   "or this user may not use it")
            .arg(request.x11Display);
    }
    // Wayland alone may still find its default socket; Qt tells then.
    if (!triesX11) return {};
    if (triesWayland)
        return QStringLiteral(
            "piano: no display to show the window on: neither DISPLAY nor "
            "WAYLAND_DISPLAY is set (start the piano from a desktop session)");
    return QStringLiteral("piano: no display to show the window on: DISPLAY is not set");
}

bool canOpenX11Display(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
    return ok;
}

QString prepare(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("HOME")) {
        const passwd* user = ::getpwuid(::getuid());
        const QString home =
            homeFolder({}, user && user->pw_dir ? QString::fromLocal8Bit(user->pw_dir) : QString(),
                       QDir::tempPath());
        qputenv("HOME", QFile::encodeName(home));
        std::fprintf(stderr, "piano: HOME is not set; using %s as the home folder\n",
                     qPrintable(home));
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return displayProblem(displayRequest(arguments), canOpenX11Display);
}

}  // namespace StartupEnvironment
