#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// What the program checks of its surroundings before the application object exists, so
// a missing display or home folder is reported in one plain line instead of an abort or a
// folder made in the wrong place.
namespace StartupEnvironment {

// The home folder to use: HOME when it is set; else the user database's home when it is
// a real folder other than the root; else the temporary folder. Never "/".
QString homeFolder(const QByteArray& homeVariable, const QString& userDatabaseHome,
                   const QString& temporaryFolder);

// Where the window would be shown, as the environment and Qt's own options say.
struct DisplayRequest {
    QString platform;        // QT_QPA_PLATFORM or -platform: "" (Qt's default), "xcb",
                             // "wayland;xcb", "offscreen", ...
    QString x11Display;      // DISPLAY or -display
    QString waylandDisplay;  // WAYLAND_DISPLAY
};

// Reads the request from the environment and the command line (before Qt takes its
// options out of it).
DisplayRequest displayRequest(const QStringList& arguments);

// Empty when the window can be shown; otherwise one line saying why not. canOpenX11 tries
// to connect to an X display by name.
QString displayProblem(const DisplayRequest& request,
                       const std::function<bool(const QString& display)>& canOpenX11);

// Connects to the X display and lets go again; true when the server accepted.
bool canOpenX11Display(const QString& display);

// Applies both checks to this process: sets HOME when it is missing (telling so on
// stderr) and answers the display problem, if any.
QString prepare(int argc, char** argv);

}  // namespace StartupEnvironment
