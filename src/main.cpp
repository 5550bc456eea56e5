// Composition root: the platform, the window and the controller, the event loop, and the
// order in which they go again.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "app/MainForm.h"
#include "device/WinComportManager.h"
#include "ui/ControllerWiring.h"
#include "ui/Diagnostics.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"

namespace {

void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "A 48-key piano: strike keys with the mouse, Ctrl-glide or the letters a s d f g h j;\n"
        "record, play back, save and load .mtf tone files and send them to a serial device."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version answer before any window system is touched, so they work
// without a display.
void AnswerHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version") {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("piano"));
            QCoreApplication::setApplicationVersion(QStringLiteral(PIANO_VERSION));
            QCommandLineParser parser;
            DescribeCommandLine(parser);
            parser.process(app);  // shows the text and exits
        }
    }
}

// The program takes nothing beyond those two (and Qt's own options, which the
// application object has taken out by now): anything else is refused with a message.
bool AcceptCommandLine() {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "piano: %s\nTry 'piano --help'.\n", qPrintable(parser.errorText()));
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "piano: unexpected argument '%s': the program takes no files or options\n"
                     "Try 'piano --help'.\n",
                     qPrintable(parser.positionalArguments().first()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piano"));
    QApplication::setApplicationVersion(QStringLiteral(PIANO_VERSION));
    if (!AcceptCommandLine()) return 2;

    QtPlatform platform;
    // The serial port manager exists before the window, with its receive worker waiting.
    wireSerialHandOver(*TWinComportManager::Create());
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
    // Stops the receive worker, then releases the manager.
    ComportManager->Free();
    return rc;
}
