#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <termios.h>

// One open serial line over POSIX termios, the thin layer under the port manager.
//
// The descriptor is opened non-blocking and every wait is a poll() bounded by the line's
// time-outs, so no call blocks longer than it was told to. The open is exclusive: an
// advisory flock (which also stops root, whom TIOCEXCL lets through) plus TIOCEXCL for
// programs that only honour that; TIOCEXCL is cleared again before the descriptor is
// closed so the next opener is not locked out by a stale flag.
//
// Only a real terminal device that is nobody's terminal is taken: the console, the
// controlling-terminal alias /dev/tty, the pty multiplexer and any terminal that is some
// session's controlling terminal (another program's shell, or our own) are refused, so
// that the line settings of someone's terminal are never switched to raw. The settings a
// port had when it was opened are put back when it is closed.
//
// Not thread-safe: the owner serialises calls (the port manager does everything on the UI
// thread). The descriptor may be watched by another thread with poll() as long as the
// owner does not close it meanwhile.
class SerialLine {
public:
    // What the last read or write found out about the line itself.
    enum class State {
        Open,    // usable
        Closed,  // nothing held
        Lost,    // the device went away (hang-up, other end of a pty closed, USB pulled)
    };

    // Why an open failed, in the terms a user can act on.
    enum class OpenError {
        None,
        NotThere,          // no such device (unplugged, or the link leads nowhere)
        PermissionDenied,  // the device's mode or group does not let this user in
        Busy,              // another program holds it; holder() names it when known
        NotASerialLine,    // not a terminal device, or one that must not be used as a port
        Other,
    };

    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens path exclusively. False (and nothing held) when it does not exist, is not a
    // serial line, or is held by someone else; openError() and errorText() say why.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    State state() const { return m_state; }
    QString errorText() const { return m_error; }
    OpenError openError() const { return m_openError; }
    // The program that holds the device after a Busy open, as "name (process N)"; empty
    // when the system does not tell.
    QString holder() const { return m_holder; }

    // Raw 8N1 at baudRate, no parity, one stop bit, no hardware or software flow control,
    // receiver on, modem lines ignored. False when the rate is not one the terminal layer
    // knows or the driver refused the settings.
    bool configure(std::uint32_t baudRate);
    // Upper bounds of one write() and of one read() waiting for its first byte.
    void setTimeouts(std::uint32_t writeMSec, std::uint32_t readMSec);

    // Writes all of data unless the write time-out runs out first; returns the number of
    // bytes written. A line that has gone away sets state() to Lost; errorText() says why
    // a write fell short.
    qsizetype write(const QByteArray& data);
    // Returns what the input queue holds, at most maxBytes; when it is empty, waits up to
    // the read time-out for the first bytes. Empty when nothing came (or the line was lost:
    // see state()).
    QByteArray read(int maxBytes);
    // Drops what the input queue holds.
    void discardInput();
    // True when the line has gone away, looked at without reading (a poll of no time).
    bool checkHangUp();

    static bool isSupportedBaudRate(std::uint32_t baudRate);

private:
    void markLost(int err);
    bool refuse(OpenError error, const QString& text);

    // The settings found at open, put back at close.
    termios m_saved{};
    OpenError m_openError = OpenError::None;
    QString m_holder;

    int m_fd = -1;
    State m_state = State::Closed;
    QString m_error;
    std::uint32_t m_writeTimeout = 0;
    std::uint32_t m_readTimeout = 0;
};
