// piano-tones send: the Send button of the piano, from the command line.
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <string>

#include "Command.h"
#include "ToneFiles.h"
#include "device/DeviceLine.h"
#include "device/SerialPortManager.h"
#include "device/ToneTransfer.h"

const char* const SendHelp =
    "Usage: piano-tones send FILE... --port COM<n>|PATH\n"
    "\n"
    "Loads the Music Tone files into one tone list as the piano's Load command does, then\n"
    "sends the list to the device on the port exactly as the piano's Send button does: the\n"
    "same start, tone and end lines at 115200 baud 8N1, with the same pauses. COM<n> is a\n"
    "port as \"piano-tones ports\" lists it; PATH names a terminal device directly.\n"
    "Lines of the files that failed to convert are printed to standard error as\n"
    "\"bad line <n> of <file>: <its first 80 characters>\" and left out, as Load leaves\n"
    "them out.\n"
    "\n"
    "Exit status: 0 when the tones were sent, 1 when there was nothing to send or the port\n"
    "could not be opened or went away, 2 for a usage error.\n";

int runSend(const std::vector<std::string>& args) {
    if (wantsHelp(args)) {
        std::fputs(SendHelp, stdout);
        return 0;
    }
    std::string port;
    std::vector<std::string> files;
    bool onlyFiles = false;
    // Parsed like convert's --tempo: "--" ends options, a later --port replaces an earlier one,
    // and substr(7) drops "--port=".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!onlyFiles && a == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && a == "--port") {
            if (i + 1 >= args.size()) return usageError("send", "--port needs a port");
            port = args[++i];
        } else if (!onlyFiles && a.rfind("--port=", 0) == 0) {
            port = a.substr(7);
        } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
            return usageError("send", "unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usageError("send", "no file given");
    // "--port=" with nothing after it leaves port empty and lands here.
    if (port.empty()) return usageError("send", "no port given (--port COM<n> or a device path)");

    // readError is not checked: tones kept before a read error are still sent.
    const LoadedTones loaded = loadToneFiles(files);
    if (loaded.tones.empty()) {
        std::fputs("piano-tones: no tones to send\n", stderr);
        return 1;
    }

    SerialPortManager ports;
    bool lost = false;
    // The handler only records the loss in a flag read after the loop. The loop itself stops only
    // when a sendText fails.
    ports.setPortLostHandler([&lost](const QString&) { lost = true; });
    const QString portText = QFile::decodeName(QByteArray::fromStdString(port));
    // A name parseName accepts, such as COM<n>, opens that registered port. Any other text is
    // opened as a device path.
    const auto number = PortRegistry::parseName(portText);
    const bool opened = number ? ports.openPort(*number) : ports.openDevice(portText);
    if (!opened) {
        const SerialPortManager::OpenFailure why = ports.lastOpenFailure();
        const QByteArray reason = why.reason.toLocal8Bit();
        const QByteArray holder = why.holder.toLocal8Bit();
        // The holder is printed in parentheses only when it is non-empty; otherwise both
        // surrounding pieces are empty strings.
        std::fprintf(stderr, "piano-tones: cannot open %s: %s%s%s%s\n", port.c_str(), reason.constData(),
                     holder.isEmpty() ? "" : " (", holder.constData(), holder.isEmpty() ? "" : ")");
        // A COM name that resolved to no device path gets the hint to list the ports.
        if (number && why.devicePath.isEmpty()) std::fputs("piano-tones: see \"piano-tones ports\"\n", stderr);
        return 1;
    }
    // The settings of the Connection page's Connect.
    (void)DeviceLine::setUp(ports);

    // The same steps and pauses as the window's Send; here the pauses may block. The
    // transfer stops at the first line that does not go out whole.
    QElapsedTimer elapsed;
    elapsed.start();
    QString failure;
    for (const ToneTransfer::Step& step : ToneTransfer::plan(loaded.tones)) {
        // A step with an empty line is a pure pause. A sent line is followed by
        // DeviceLine::PauseMSec and then by the step's own pause.
        if (!step.line.isEmpty()) {
            if (!ports.sendText(DeviceLine::frame(step.line))) {
                failure = ports.lastWriteError();
                break;
            }
            QThread::msleep(DeviceLine::PauseMSec);
        }
        QThread::msleep(step.pauseMSec);
    }
    // Taken before closePort, so the reported time covers the lines and all pauses but not the
    // close.
    const long long ms = elapsed.elapsed();

    ports.closePort();
    // Loss is checked before failure, so a port that vanished is reported as gone even if a write
    // failed with it.
    if (lost) {
        std::fprintf(stderr, "piano-tones: %s went away during the transfer\n", port.c_str());
        return 1;
    }
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "piano-tones: the transfer to %s stopped: %s\n", port.c_str(),
                     failure.toLocal8Bit().constData());
        return 1;
    }
    // The count is the number of tones loaded, not the number of lines or steps sent.
    std::printf("Music sent successfully [%zu] (%lld msec).\n", loaded.tones.size(), ms);
    return 0;
}
