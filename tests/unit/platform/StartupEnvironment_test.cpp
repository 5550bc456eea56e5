// What the program checks before its window exists: the home folder to use when HOME is
// missing, and whether there is a display to show the window on.
#include <gtest/gtest.h>

#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "ui/StartupEnvironment.h"

using StartupEnvironment::DisplayRequest;

// The chosen folder is HOME when it is set; otherwise it is the user database's home, but only if
// that folder exists and is not "/". Every other case falls back to temp, as the third row traces:
// HOME empty, database "/" gives temp.
TEST(StartupEnvironment, HomeIsNeverTheRootFolder) {
    TempDir dir;
    const QString user = dir.mkdir("user");
    const QString temp = dir.mkdir("tmp");
    // Each row carries its own description for SCOPED_TRACE, so a failure names the row.
    const struct {
        const char* what;
        QByteArray home;
        QString userDatabase;
        QString chosen;
    } cases[] = {
        {"HOME set", "/home/set", user, "/home/set"},
        {"HOME unset: the user database's home", "", user, user},
        {"the user database says /", "", "/", temp},
        {"the user database's home does not exist", "", dir.file("gone"), temp},
        {"no entry in the user database", "", "", temp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // user and temp are real folders made by TempDir, while "gone" is never created, so the
        // existence check is really exercised.
        EXPECT_EQ(StartupEnvironment::homeFolder(c.home, c.userDatabase, temp), c.chosen);
    }
}

TEST(StartupEnvironment, ADisplayThatCannotBeReachedIsNamedInOneLine) {
    // The X servers that answer in this table.
    const auto canOpen = [](const QString& display) { return display == ":0"; };
    const struct {
        const char* what;
        // Rows give the platform, the X display and the Wayland display in that order.
        DisplayRequest request;
        const char* problem;  // "" when the window can be shown
    } cases[] = {
        {"X display that answers", {"", ":0", ""}, ""},
        {"Wayland only", {"", "", "wayland-0"}, ""},
        {"X requested, no X server there",
         {"xcb", ":5", ""},
         "piano: cannot open the display \":5\""},
        {"default platform, display gone", {"", ":5", ""}, "piano: cannot open the display \":5\""},
        {"nothing set", {"", "", ""}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"X requested, DISPLAY unset", {"xcb", "", "wayland-0"}, "DISPLAY is not set"},
        {"Wayland then X, Wayland there", {"wayland;xcb", "", "wayland-1"}, ""},
        {"offscreen needs no display", {"offscreen", "", ""}, ""},
        {"a platform with options", {"vnc:size=800x600", "", ""}, ""},
        {"Wayland alone finds its own default", {"wayland", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString problem = StartupEnvironment::displayProblem(c.request, canOpen);
        // An empty expected text means the window can be shown, so the result must be a null
        // QString.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, QString());
        } else {
            // A problem must contain the expected text, start with the program's name and stay on
            // one line.
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
            EXPECT_TRUE(problem.startsWith("piano: ")) << problem.toStdString();
            EXPECT_FALSE(problem.contains('\n'));
        }
    }
}

// Qt's own -platform and -display options count as the environment does.
TEST(StartupEnvironment, QtOptionsOnTheCommandLineWin) {
    // The environment is saved so the test can restore it. hadDisplay tells an unset DISPLAY from
    // an empty one, since qgetenv gives empty data for both.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), display = qgetenv("DISPLAY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", ":7");
    const DisplayRequest request =
        StartupEnvironment::displayRequest({"piano", "-platform", "offscreen", "--display", ":9"});
    EXPECT_EQ(request.platform, "offscreen");
    EXPECT_EQ(request.x11Display, ":9");
    // Without options, DISPLAY from the environment is used.
    EXPECT_EQ(StartupEnvironment::displayRequest({"piano"}).x11Display, ":7");
    qputenv("QT_QPA_PLATFORM", platform);
    if (hadDisplay)
        qputenv("DISPLAY", display);
    else
        qunsetenv("DISPLAY");
}
