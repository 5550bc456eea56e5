#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>

// A real pseudo-terminal pair standing in for a serial device: the program opens the
// device end (slavePath()) as a port; the test plays the device on the master end. The
// pair starts raw, so every byte passes unchanged. The test keeps a descriptor of the
// device end open as well, so the master never sees a hang-up between two opens.
class PtyPair {
public:
    PtyPair() {
        termios raw{};
        ::cfmakeraw(&raw);
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) == 0) {
            m_path = QString::fromLocal8Bit(name);
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPair() {
        closeMaster();
        if (m_slave >= 0) ::close(m_slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0 && !m_path.isEmpty(); }
    QString slavePath() const { return m_path; }
    int master() const { return m_master; }

    // The device sends bytes.
    void write(const QByteArray& bytes) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            pollfd p{m_master, POLLOUT, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
        }
    }

    // Everything the program wrote, waiting until nothing more comes for quietMs (at most
    // limitMs in all).
    QByteArray readAll(int quietMs = 100, int limitMs = 3000) const {
        QByteArray out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0 || !(p.revents & POLLIN)) break;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }

    // The device goes away.
    void closeMaster() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

    // Registers the device end as COM<number> in a ports folder.
    bool linkAs(const QString& portsFolder, int number) const {
        return QFile::link(m_path, portsFolder + QStringLiteral("/COM") + QString::number(number));
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
