// Composition root: the platform, the window, the controller and the device link, the
// event loop, and the order in which they go again.
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

#include "app/MainForm.h"
#include "app/PlatformRoles.h"
#include "app/devicelink/DeviceLink.h"
#include "device/SerialPortManager.h"
#include "platform/ControllerWiring.h"
#include "platform/Diagnostics.h"
#include "platform/MainWindow.h"
#include "platform/QtPlatform.h"
#include "ui/ConnectionPage.h"
#include "ui/DeviceLinkWiring.h"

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
    PlatformClock clock(platform);
    PlatformDialogs dialogs(platform);
    // The serial port manager exists before the window, with its receive worker waiting.
    SerialPortManager ports;
    wireSerialHandOver(ports);
    MainWindow window;
    int rc = 0;
    {
        TMainForm form(window, platform);
        wireController(window, form);
        form.FormCreate();
        // The device link on the recorded tone list. With a serial port the window opens on
        // the Connection page with the first port selected.
        auto link = std::make_unique<DeviceLink>(window.connectionPage(), clock, dialogs, ports,
                                                 *form.FMusicTones);
        window.holdCommands(wireDeviceLink(
            window.connectionPage(),
            qobject_cast<QAbstractButton*>(window.control(QStringLiteral("sbSend"))), *link));
        if (link->start()) window.selectPage(0);
        installDiagnostics(window);
        window.showMaximized();

        // Closing the window only asks the controller (FormCloseQuery) and ends the loop;
        // a playback wait that was running unwinds first, since the loop returns only
        // when the handler that waited has returned. Nothing is destroyed before that.
        rc = QApplication::exec();

        // Workers still waiting to hand a note start to the UI thread are released
        // without running it, then the window lets go of the controller and the link, and
        // only then do they shut down and go: the serial port is closed first.
        platform.shutDown();
        window.attach(nullptr);
        link->shutDown();
        link.reset();
        form.FormDestroy();
    }
    // The port manager goes at the end, its receive worker stopped without waiting for
    // the UI thread.
    return rc;
}
