// Composition root: the command line, the piano session and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "ui/Diagnostics.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "ui/StartupEnvironment.h"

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

    // Without a display Qt would abort with a message about reinstalling; say what is
    // wrong instead. A missing HOME is replaced before anything derives folders from it.
    if (const QString problem = StartupEnvironment::prepare(argc, argv); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piano"));
    QApplication::setApplicationVersion(QStringLiteral(PIANO_VERSION));
    if (!AcceptCommandLine()) return 2;

    PianoSession session;
    session.start();
    installDiagnostics(session.window());
    session.window().showMaximized();

    // Closing the window only tells the piano (a playback run stops after its current
    // tone) and ends the loop; a playback wait that was running unwinds first, since the
    // loop returns only when the handler that waited has returned. Nothing is destroyed
    // before that.
    const int rc = QApplication::exec();
    session.shutDown();
    return rc;
}
