// link_bench: figures of the device link on a real pseudo-terminal.
//
//   idle CPU      the program's CPU use over 10 s with reception on and a connected port
//                 on which nothing arrives (the target is under 1 % of one core)
//   log delay     from a byte written by the device to its log entry (target under 40 ms)
//   transfers     a 3-tone and a 10-tone transfer against 1100 ms and 1520 ms of pauses
//                 plus the writing time (target within 5 %)
//   burst         1 MB from the device: nothing may be missing from the log up to its
//                 limit
//
// The port manager, its worker, the hand-over to the UI thread, the line sender and the
// transfer are the program's own; the UI thread is a Qt event loop, and the log keeps the
// window's limit and trimming.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

#include "app/DeviceLine.h"
#include "app/MainForm.h"
#include "app/ToneTransfer.h"
#include "device/WinComportManager.h"

namespace {

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Runs the event loop until done() holds or limitMs pass.
template <class Pred>
bool runUntil(Pred done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// The receive log as the window keeps it: entries, the oldest trimmed past the limit.
struct Log {
    std::deque<QByteArray> entries;
    qint64 bytes = 0;   // received in all
    qint64 pieces = 0;  // entries added in all
    qint64 trimmed = 0;
    void add(const QByteArray& s) {
        entries.push_back(s);
        bytes += s.size();
        ++pieces;
        if (int(entries.size()) > TMainForm::LogLimit) {
            entries.erase(entries.begin(), entries.begin() + TMainForm::LogTrimCount);
            trimmed += TMainForm::LogTrimCount;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    termios raw{};
    cfmakeraw(&raw);
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    QTemporaryDir tmp;
    const QString ports = tmp.filePath(QStringLiteral("ports"));
    QDir().mkpath(ports);
    QFile::link(QString::fromLocal8Bit(name), ports + QStringLiteral("/COM3"));

    TWinComportManager* manager = TWinComportManager::Create(
        PortRegistry({tmp.filePath(QStringLiteral("sys")), QStringLiteral("/dev"), ports}));
    // The program's hand-over: a queued call on the UI thread.
    manager->SetUiHandOver([ctx = &app](std::function<void()> fn) {
        QMetaObject::invokeMethod(ctx, std::move(fn), Qt::QueuedConnection);
    });
    if (!manager->OpenCOMPort(3) || !manager->SetupCOMPort(115200, 30, 30)) {
        std::fprintf(stderr, "cannot open the pty as COM3\n");
        return 1;
    }

    Log log;
    double lastEntryAt = 0;
    manager->SetOnReadString([&](const QByteArray& s) {
        lastEntryAt = nowMs();
        log.add(s);
    });

    // --- idle -----------------------------------------------------------------------------
    const double idleSeconds = 10.0;
    const double cpu0 = cpuSeconds();
    const double wall0 = nowMs();
    QTimer::singleShot(int(idleSeconds * 1000), &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double idlePct = 100.0 * (cpuSeconds() - cpu0) / ((nowMs() - wall0) / 1000.0);
    std::printf("idle: %.3f %% of a core over %.1f s, %llu read passes, %llu worker wake-ups\n",
                idlePct, (nowMs() - wall0) / 1000.0,
                (unsigned long long)manager->ReceiveThread().Passes(),
                (unsigned long long)manager->ReceiveThread().Wakeups());

    // --- log delay ------------------------------------------------------------------------
    std::vector<double> delays;
    for (int i = 0; i < 200; ++i) {
        const std::size_t before = log.entries.size();
        const double t0 = nowMs();
        const char b = char('A' + i % 26);
        if (write(master, &b, 1) != 1) break;
        if (!runUntil([&] { return log.entries.size() > before; }, 2000)) break;
        delays.push_back(lastEntryAt - t0);
        QThread::msleep(5);
    }
    std::sort(delays.begin(), delays.end());
    const double delayMedian = delays.empty() ? -1 : delays[delays.size() / 2];
    const double delayMax = delays.empty() ? -1 : delays.back();
    std::printf("log delay: median %.3f ms, p95 %.3f ms, max %.3f ms over %zu bytes\n",
                delayMedian, delays.empty() ? -1 : delays[delays.size() * 95 / 100], delayMax,
                delays.size());

    // --- transfers ------------------------------------------------------------------------
    // The device side drains what arrives, as a device would.
    std::atomic<bool> draining{true};
    std::atomic<qint64> drained{0};
    std::thread drain([&] {
        char buf[4096];
        while (draining) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) drained += n;
            }
        }
    });
    auto sleep = [](std::uint32_t ms) { QThread::msleep(ms); };
    auto transferMs = [&](int tones) {
        TMusicTones list;
        for (int i = 0; i < tones; ++i) list.push_back({std::uint8_t(14 + i), 16});
        QElapsedTimer t;
        t.start();
        ToneTransfer([&](const QString& line) { return SendDeviceLine(manager, line, sleep); }, sleep)
            .SendTones(list);
        return double(t.nsecsElapsed()) / 1e6;
    };
    // Writing time alone: the same lines without the pauses.
    auto writingMs = [&](int tones) {
        TMusicTones list;
        for (int i = 0; i < tones; ++i) list.push_back({std::uint8_t(14 + i), 16});
        QElapsedTimer t;
        t.start();
        ToneTransfer([&](const QString& line) { return SendDeviceLine(manager, line, nullptr); },
                     nullptr)
            .SendTones(list);
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double transfer3 = transferMs(3), write3 = writingMs(3);
    const double transfer10 = transferMs(10), write10 = writingMs(10);
    std::printf("transfer 3 tones: %.1f ms against %.1f ms (1100 + %.2f writing), %+.2f %%\n",
                transfer3, 1100 + write3, write3, 100.0 * (transfer3 / (1100 + write3) - 1));
    std::printf("transfer 10 tones: %.1f ms against %.1f ms (1520 + %.2f writing), %+.2f %%\n",
                transfer10, 1520 + write10, write10, 100.0 * (transfer10 / (1520 + write10) - 1));
    draining = false;
    drain.join();

    // --- burst ----------------------------------------------------------------------------
    log = Log{};
    QByteArray burst(1 << 20, '\0');
    for (int i = 0; i < burst.size(); ++i) burst[i] = char((i * 31 + i / 251) & 0xFF);
    QElapsedTimer burstTime;
    burstTime.start();
    std::thread device([&] {
        qsizetype done = 0;
        while (done < burst.size()) {
            const ssize_t n = write(master, burst.constData() + done, std::size_t(burst.size() - done));
            if (n > 0) {
                done += n;
            } else {
                pollfd p{master, POLLOUT, 0};
                poll(&p, 1, 100);
            }
        }
    });
    runUntil([&] { return log.bytes >= burst.size(); }, 60000);
    device.join();
    const double burstMs = double(burstTime.elapsed());
    QByteArray kept;
    for (const auto& e : log.entries) kept += e;
    // Everything arrived, and the log holds an unbroken tail of it: all of it while the
    // entries stay under the limit.
    const bool intact = log.bytes == burst.size() && burst.endsWith(kept) &&
                        (log.trimmed > 0 || kept.size() == burst.size());
    std::printf("burst: %lld of %lld bytes received in %.0f ms as %lld pieces; the log keeps %zu "
                "entries (limit %d), %lld bytes: %s\n",
                (long long)log.bytes, (long long)burst.size(), burstMs, (long long)log.pieces,
                log.entries.size(), TMainForm::LogLimit, (long long)kept.size(),
                intact ? "nothing lost" : "DATA LOST");

    manager->CloseCOMPort();
    manager->Free();
    close(slave);
    close(master);

    std::printf("idle_cpu_pct=%.3f log_delay_ms=%.3f transfer3_ms=%.1f transfer10_ms=%.1f\n",
                idlePct, delayMedian, transfer3, transfer10);
    return 0;
}
