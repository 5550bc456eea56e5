// Composition root: the platform, the window and the controller, the event loop, and the
// order in which they go again.
#include <QApplication>

#include "app/MainForm.h"
#include "platform/ControllerWiring.h"
#include "platform/Diagnostics.h"
#include "platform/MainWindow.h"
#include "platform/QtPlatform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piano"));
    QApplication::setApplicationVersion(QStringLiteral(PIANO_VERSION));

    QtPlatform platform;
    MainWindow window;
    int rc = 0;
    {
        TMainForm form(window, platform);
        wireController(window, form);
        form.FormCreate();
        installDiagnostics(window);
        window.showMaximized();

        // Closing the window only asks the controller (FormCloseQuery) and ends the loop;
        // a playback wait that was running unwinds first, since the loop returns only
        // when the handler that waited has returned. Nothing is destroyed before that.
        rc = QApplication::exec();

        // Workers still waiting to hand a note start to the UI thread are released
        // without running it, then the window lets go of the controller, and only then
        // does the controller shut down and go.
        platform.shutDown();
        window.attach(nullptr);
        form.FormDestroy();
    }
    return rc;
}
