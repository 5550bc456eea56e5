#include "device/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// How long a close waits for output still queued to go out.
constexpr int DrainMSec = 50;

struct BaudEntry {
    std::uint32_t rate;
    speed_t code;
};

constexpr std::array kBaudRates{
    BaudEntry{50, B50},           BaudEntry{75, B75},           BaudEntry{110, B110},
    BaudEntry{134, B134},         BaudEntry{150, B150},         BaudEntry{200, B200},
    BaudEntry{300, B300},         BaudEntry{600, B600},         BaudEntry{1200, B1200},
    BaudEntry{1800, B1800},       BaudEntry{2400, B2400},       BaudEntry{4800, B4800},
    BaudEntry{9600, B9600},       BaudEntry{19200, B19200},     BaudEntry{38400, B38400},
    BaudEntry{57600, B57600},     BaudEntry{115200, B115200},   BaudEntry{230400, B230400},
    BaudEntry{460800, B460800},   BaudEntry{500000, B500000},   BaudEntry{576000, B576000},
    BaudEntry{921600, B921600},   BaudEntry{1000000, B1000000}, BaudEntry{1152000, B1152000},
    BaudEntry{1500000, B1500000}, BaudEntry{2000000, B2000000}, BaudEntry{2500000, B2500000},
    BaudEntry{3000000, B3000000}, BaudEntry{3500000, B3500000}, BaudEntry{4000000, B4000000},
};

bool baudCode(std::uint32_t rate, speed_t& code) {
    for (const auto& e : kBaudRates)
        if (e.rate == rate) {
            code = e.code;
            return true;
        }
    return false;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline, never negative.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// poll() that resumes after a signal with the time that is left.
int pollFor(pollfd& p, Clock::time_point deadline) {
    for (;;) {
        const int r = ::poll(&p, 1, remainingMs(deadline));
        if (r >= 0 || errno != EINTR) return r;
    }
}

// Errors that mean the device itself is gone rather than busy.
bool isGoneError(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE; }

// "name (process N)" from /proc, or empty when the process cannot be looked at.
QString describeProcess(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    if (name.isEmpty()) return {};
    return QStringLiteral("%1 (process %2)").arg(name).arg(pid);
}

QStringList processIds() {
    QStringList pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        (void)entry.toLongLong(&numeric);
        if (numeric) pids << entry;
    }
    return pids;
}

// The device number as /proc/<pid>/stat gives a process's controlling terminal.
unsigned long statTtyNumber(dev_t rdev) {
    const unsigned long maj = ::major(rdev), min = ::minor(rdev);
    return (min & 0xffUL) | (maj << 8) | ((min & ~0xffUL) << 12);
}

// The session whose controlling terminal the device is: its leader (the shell, mostly) or
// any member, described; empty when the device is nobody's terminal.
QString terminalOwner(dev_t rdev) {
    const unsigned long wanted = statTtyNumber(rdev);
    QString member;
    for (const QString& pid : processIds()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // After the name in parentheses: state ppid pgrp session tty_nr ...
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 5 || f[4].toULong() != wanted || wanted == 0) continue;
        if (f[3] == pid.toLatin1()) {
            const QString leader = describeProcess(pid.toLongLong());
            if (!leader.isEmpty()) return leader;
        }
        if (member.isEmpty()) member = describeProcess(pid.toLongLong());
        if (member.isEmpty()) member = QStringLiteral("process %1").arg(pid);
    }
    return member;
}

// Who holds an advisory lock on the node (st_dev, st_ino), from /proc/locks.
QString lockOwner(const struct stat& node) {
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return {};
    const QByteArray id = QByteArray::number(::major(node.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(::minor(node.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(qulonglong(node.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        if (line.contains("->")) continue;  // a waiter, not the holder
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE <pid> <maj:min:inode> <start> <end>"
        if (f.size() >= 6 && f[5] == id) {
            const qint64 pid = f[4].toLongLong();
            if (pid == ::getpid()) continue;
            const QString who = describeProcess(pid);
            return who.isEmpty() ? QStringLiteral("process %1").arg(pid) : who;
        }
    }
    return {};
}

// A process other than this one with the device open, found through /proc/<pid>/fd
// (only the user's own processes can be looked at, which is what matters for a port
// the user could open).
QString openedBy(dev_t rdev) {
    const QString self = QString::number(::getpid());
    for (const QString& pid : processIds()) {
        if (pid == self) continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st {};
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == rdev) {
                const QString who = describeProcess(pid.toLongLong());
                return who.isEmpty() ? QStringLiteral("process %1").arg(pid) : who;
            }
        }
    }
    return {};
}

// Why a character device must not be used as a port, or empty when it may. The kernel
// names the device in sysfs by its number, which also finds the console when it runs on
// a serial port (console=ttyS0).
QString unusableTerminal(dev_t rdev) {
    const unsigned maj = ::major(rdev), min = ::minor(rdev);
    if (maj == 5 && min == 0) return QStringLiteral("it is /dev/tty, a program's own terminal");
    if (maj == 5 && min == 1) return QStringLiteral("it is the system console");
    if (maj == 5 && min == 2) return QStringLiteral("it is the pseudo-terminal multiplexer");
    if (maj == 4 && min < 64) return QStringLiteral("it is a virtual console");
    const QString name =
        QFileInfo(QStringLiteral("/sys/dev/char/%1:%2").arg(maj).arg(min)).canonicalFilePath().section(u'/', -1);
    QFile active(QStringLiteral("/sys/class/tty/console/active"));
    if (!name.isEmpty() && active.open(QIODevice::ReadOnly) &&
        QString::fromLatin1(active.readAll()).split(u' ', Qt::SkipEmptyParts).contains(name.trimmed()))
        return QStringLiteral("it carries the system console");
    return {};
}

}  // namespace

SerialLine::~SerialLine() { close(); }

bool SerialLine::refuse(OpenError error, const QString& text) {
    m_openError = error;
    m_error = text;
    return false;
}

bool SerialLine::open(const QString& path) {
    close();
    m_error.clear();
    m_holder.clear();
    m_openError = OpenError::None;
    const QByteArray native = QFile::encodeName(path);

    // Looked at before opening: opening the console or someone's terminal is already
    // more than a port user should do to it.
    struct stat node {};
    if (::stat(native.constData(), &node) != 0) {
        const int err = errno;
        return refuse(err == EACCES ? OpenError::PermissionDenied : OpenError::NotThere,
                      QString::fromLocal8Bit(std::strerror(err)));
    }
    if (!S_ISCHR(node.st_mode)) return refuse(OpenError::NotASerialLine, QStringLiteral("not a terminal device"));
    if (const QString why = unusableTerminal(node.st_rdev); !why.isEmpty())
        return refuse(OpenError::NotASerialLine, why);
    if (const QString owner = terminalOwner(node.st_rdev); !owner.isEmpty()) {
        m_holder = owner;
        return refuse(OpenError::NotASerialLine, QStringLiteral("it is the terminal of %1").arg(owner));
    }

    // Non-blocking so the open does not wait for a modem's carrier; O_NOCTTY so the port
    // never becomes the program's controlling terminal.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const QString text = QString::fromLocal8Bit(std::strerror(err));
        switch (err) {
            case EACCES:
            case EPERM: return refuse(OpenError::PermissionDenied, text);
            case ENOENT:
            case ENXIO:
            case ENODEV: return refuse(OpenError::NotThere, text);
            case EBUSY:  // another program set TIOCEXCL
                m_holder = openedBy(node.st_rdev);
                return refuse(OpenError::Busy, QStringLiteral("in use by another program"));
            default: return refuse(OpenError::Other, text);
        }
    }
    termios settings{};
    if (!::isatty(fd) || ::tcgetattr(fd, &settings) != 0) {
        ::close(fd);
        return refuse(OpenError::NotASerialLine, QStringLiteral("not a terminal device"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) return refuse(OpenError::Other, QString::fromLocal8Bit(std::strerror(err)));
        m_holder = lockOwner(node);
        if (m_holder.isEmpty()) m_holder = openedBy(node.st_rdev);
        return refuse(OpenError::Busy, QStringLiteral("in use by another program"));
    }
    // Refused by some drivers; the flock above is what holds the port either way.
    (void)::ioctl(fd, TIOCEXCL);
    m_saved = settings;
    m_fd = fd;
    m_state = State::Open;
    return true;
}

void SerialLine::close() {
    if (m_fd < 0) return;
    // The port goes back to how we found it: the next program (a terminal, a modem tool)
    // must not inherit raw mode and our speed. Output still queued gets a short while to
    // go out (the last line written just before a close, ~50 ms of it at 115200 baud);
    // only what is left then is dropped, so that a device that stopped reading cannot
    // hold the close up (closing a port waits for its output otherwise).
    if (m_state != State::Lost) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(DrainMSec);
        int queued = 0;
        while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && std::chrono::steady_clock::now() < giveUp)
            ::usleep(1000);
        if (queued > 0) (void)::tcflush(m_fd, TCOFLUSH);
        (void)::tcsetattr(m_fd, TCSANOW, &m_saved);
    }
    (void)::ioctl(m_fd, TIOCNXCL);
    (void)::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_state = State::Closed;
}

bool SerialLine::isSupportedBaudRate(std::uint32_t baudRate) {
    speed_t code = B0;
    return baudCode(baudRate, code);
}

bool SerialLine::configure(std::uint32_t baudRate) {
    if (m_fd < 0) return false;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // Reads never block in the driver; waiting is done with poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    speed_t code = B0;
    const bool rateKnown = baudCode(baudRate, code);
    if (rateKnown) {
        ::cfsetispeed(&tio, code);
        ::cfsetospeed(&tio, code);
    }
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) return false;
    // tcsetattr succeeds when any of the settings took; read back to see that all did.
    termios now{};
    if (::tcgetattr(m_fd, &now) != 0) return false;
    const tcflag_t mask = CSIZE | PARENB | CSTOPB | CRTSCTS;
    if ((now.c_cflag & mask) != (tio.c_cflag & mask)) return false;
    if (rateKnown && ::cfgetospeed(&now) != code) return false;
    return rateKnown;
}

void SerialLine::setTimeouts(std::uint32_t writeMSec, std::uint32_t readMSec) {
    m_writeTimeout = writeMSec;
    m_readTimeout = readMSec;
}

void SerialLine::markLost(int err) {
    m_state = State::Lost;
    m_error = err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("hang-up");
}

qsizetype SerialLine::write(const QByteArray& data) {
    if (m_fd < 0 || m_state != State::Open) return 0;
    m_error.clear();
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_writeTimeout);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, std::size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            if (isGoneError(errno))
                markLost(errno);
            else
                m_error = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        // The output queue is full: wait for room, at most until the time-out.
        pollfd p{m_fd, POLLOUT, 0};
        const int r = pollFor(p, deadline);
        if (r <= 0) {
            m_error = QStringLiteral("the device took nothing for %1 ms").arg(m_writeTimeout);
            break;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            markLost(0);
            break;
        }
    }
    return done;
}

QByteArray SerialLine::read(int maxBytes) {
    QByteArray out;
    if (m_fd < 0 || m_state != State::Open || maxBytes <= 0) return out;
    pollfd p{m_fd, POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_readTimeout);
    if (pollFor(p, deadline) <= 0) return out;
    if (!(p.revents & POLLIN)) {
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) markLost(0);
        return out;
    }
    out.resize(maxBytes);
    ssize_t n;
    do {
        n = ::read(m_fd, out.data(), std::size_t(maxBytes));
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        out.resize(n);
        return out;
    }
    out.clear();
    // Readable but nothing to read is how a terminal reports a hang-up; a pty whose other
    // end closed answers EIO.
    if (n == 0)
        markLost(0);
    else if (errno != EAGAIN)
        markLost(errno);
    return out;
}

void SerialLine::discardInput() {
    if (m_fd >= 0 && m_state == State::Open) (void)::tcflush(m_fd, TCIFLUSH);
}

bool SerialLine::checkHangUp() {
    if (m_fd < 0) return false;
    if (m_state == State::Lost) return true;
    pollfd p{m_fd, 0, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        markLost(0);
        return true;
    }
    return false;
}
