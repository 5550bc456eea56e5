// Composition root: builds the platform, the window and the controller and runs the loop.
#include <QApplication>
#include <QMainWindow>

#include "platform/QtPlatform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piano"));
    QApplication::setApplicationVersion(QStringLiteral(PIANO_VERSION));

    QtPlatform platform;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Piano"));
    window.showMaximized();
    const int rc = QApplication::exec();
    platform.shutDown();
    return rc;
}
