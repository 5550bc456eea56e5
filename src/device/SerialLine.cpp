#include "device/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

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

}  // namespace

SerialLine::~SerialLine() { close(); }

bool SerialLine::open(const QString& path) {
    close();
    m_error.clear();
    const QByteArray native = path.toLocal8Bit();
    // Non-blocking so the open does not wait for a modem's carrier; O_NOCTTY so the port
    // never becomes the program's controlling terminal.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!::isatty(fd)) {
        m_error = QStringLiteral("not a terminal device");
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? QStringLiteral("in use by another program")
                                       : QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Refused by some drivers; the flock above is what holds the port either way.
    (void)::ioctl(fd, TIOCEXCL);
    m_fd = fd;
    m_state = State::Open;
    return true;
}

void SerialLine::close() {
    if (m_fd < 0) return;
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
            if (isGoneError(errno)) markLost(errno);
            break;
        }
        // The output queue is full: wait for room, at most until the time-out.
        pollfd p{m_fd, POLLOUT, 0};
        const int r = pollFor(p, deadline);
        if (r <= 0) break;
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
