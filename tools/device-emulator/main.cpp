// device-emulator: plays the serial device for people without the hardware, and for tests.
//
//   device-emulator --com N [--ports-dir DIR] [--answer TEXT]
//
// Opens a pseudo-terminal pair and registers its device end as COM<N> in the ports folder
// (by default $XDG_CONFIG_HOME/piano/ports), where the piano lists it. Every line the
// program sends is printed on standard output, one line per event, flushed at once:
//
//   ready COM7 /dev/pts/4          once, when the port can be opened
//   start                          a start line
//   tones 3: 26/16 28/16 30/16     a tone line: key byte/duration per tone, as sent
//   end                            an end line
//   command "AT"                   any other line (bytes outside ASCII as \xNN)
//
// With --answer, TEXT is sent back after every command line; \r, \n, \t, \\ and \xNN
// stand for those bytes (for example --answer 'OK\r\n'). Ends on SIGINT, SIGTERM or SIGHUP
// and removes its link.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "device-emulator/LineDecoder.h"
#include "device/PortRegistry.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    (void)!::write(signalPipe[1], &c, 1);
}

void say(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int usage(const char* why) {
    if (why) std::fprintf(stderr, "device-emulator: %s\n", why);
    std::fprintf(stderr,
                 "usage: device-emulator --com N [--ports-dir DIR] [--answer TEXT]\n"
                 "  registers a pseudo-terminal as COM<N> and prints what arrives on it\n");
    return 2;
}

std::optional<QByteArray> unescape(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.append(text[i]);
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r': out.append('\r'); break;
            case 'n': out.append('\n'); break;
            case 't': out.append('\t'); break;
            case '\\': out.append('\\'); break;
            case 'x': {
                const QByteArray digits = text.mid(i + 1, 2);
                bool ok = false;
                const int v = digits.toInt(&ok, 16);
                if (!ok || digits.size() != 2) return std::nullopt;
                out.append(char(v));
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> com;
    QString portsDir = PortRegistry::userPortsFolder();
    std::optional<QByteArray> answer;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(nullptr);
            return 0;
        } else if (arg == "--com" && hasValue) {
            bool ok = false;
            const int n = QByteArray(argv[++i]).toInt(&ok);
            if (!ok || !PortRegistry::parseName(QStringLiteral("COM%1").arg(n))) return usage("--com needs a number from 1 on");
            com = n;
        } else if (arg == "--ports-dir" && hasValue) {
            portsDir = QFile::decodeName(argv[++i]);
        } else if (arg == "--answer" && hasValue) {
            answer = unescape(argv[++i]);
            if (!answer) return usage("--answer: a backslash must start \\r, \\n, \\t, \\\\ or \\xNN");
        } else {
            return usage((QByteArray("unknown or incomplete option ") + arg).constData());
        }
    }
    if (!com) return usage("--com is required");

    termios raw{};
    ::cfmakeraw(&raw);
    int master = -1, slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::fprintf(stderr, "device-emulator: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // The emulator keeps its own descriptor of the device end, so the line stays up while
    // the program closes and reopens the port.
    const QString devicePath = QString::fromLocal8Bit(name);

    QDir().mkpath(portsDir);
    const QString link = portsDir + QStringLiteral("/COM") + QString::number(*com);
    const QFileInfo existing(link);
    if (existing.isSymLink()) {
        std::fprintf(stderr, "device-emulator: replacing %s (was %s)\n", link.toLocal8Bit().constData(),
                     existing.symLinkTarget().toLocal8Bit().constData());
        QFile::remove(link);
    } else if (existing.exists()) {
        std::fprintf(stderr, "device-emulator: %s exists and is not a link\n", link.toLocal8Bit().constData());
        return 1;
    }
    if (!QFile::link(devicePath, link)) {
        std::fprintf(stderr, "device-emulator: cannot create %s\n", link.toLocal8Bit().constData());
        return 1;
    }

    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);

    say(QStringLiteral("ready COM%1 %2").arg(*com).arg(devicePath));

    LineDecoder decoder;
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        for (const auto& event : decoder.feed(QByteArray(buf, n))) {
            say(event.describe());
            if (answer && event.kind == LineDecoder::Event::Kind::Command) writeAll(master, *answer);
        }
    }

    if (!decoder.pending().isEmpty())
        say(QStringLiteral("unterminated ") + LineDecoder::quote(decoder.pending()));
    if (QFileInfo(link).symLinkTarget() == devicePath) QFile::remove(link);
    ::close(slave);
    ::close(master);
    return 0;
}
