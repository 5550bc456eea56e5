#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One open serial line over POSIX termios, the thin layer under the port manager.
//
// The descriptor is opened non-blocking and every wait is a poll() bounded by the line's
// time-outs, so no call blocks longer than it was told to. The open is exclusive: an
// advisory flock (which also stops root, whom TIOCEXCL lets through) plus TIOCEXCL for
// programs that only honour that; TIOCEXCL is cleared again before the descriptor is
// closed so the next opener is not locked out by a stale flag.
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

    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens path exclusively. False (and nothing held) when it does not exist, is not a
    // terminal, or is held by someone else; errorText() says why.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    State state() const { return m_state; }
    QString errorText() const { return m_error; }

    // Raw 8N1 at baudRate, no parity, one stop bit, no hardware or software flow control,
    // receiver on, modem lines ignored. False when the rate is not one the terminal layer
    // knows or the driver refused the settings.
    bool configure(std::uint32_t baudRate);
    // Upper bounds of one write() and of one read() waiting for its first byte.
    void setTimeouts(std::uint32_t writeMSec, std::uint32_t readMSec);

    // Writes all of data unless the write time-out runs out first; returns the number of
    // bytes written. A line that has gone away sets state() to Lost.
    qsizetype write(const QByteArray& data);
    // Returns what the input queue holds, at most maxBytes; when it is empty, waits up to
    // the read time-out for the first bytes. Empty when nothing came (or the line was lost:
    // see state()).
    QByteArray read(int maxBytes);
    // True when the line has gone away, looked at without reading (a poll of no time).
    bool checkHangUp();

    static bool isSupportedBaudRate(std::uint32_t baudRate);

private:
    void markLost(int err);

    int m_fd = -1;
    State m_state = State::Closed;
    QString m_error;
    std::uint32_t m_writeTimeout = 0;
    std::uint32_t m_readTimeout = 0;
};
