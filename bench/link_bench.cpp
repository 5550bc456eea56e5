// link_bench: figures of the device link, on the program's own window, controller, device
// link and platform (Qt's offscreen platform) with a real pseudo-terminal playing the
// device.
//
//   idle CPU      the program's CPU use over 10 s with Receive checked and a connected
//                 port on which nothing arrives (the target is under 1 % of one core)
//   log delay     from a byte written by the device to its entry in the window's log
//                 (target under 40 ms)
//   transfers     the Send button's transfer of 3 and 10 tones against 1100 ms and 1520 ms of pauses plus the
//                 writing time (target within 5 %)
//   burst         1 MB from the device at once: what the log shows is in order and ends
//                 with the last byte; what it skips is counted in the log
//   flood         10 MB/s from the device for 5 s with Receive on: the program's CPU
//                 besides the device's own thread (target under 20 % of one core)
//   long transfer 1,500 tones to the device emulator (tools/device-emulator): the time
//                 against the 67,080 ms of pauses (target within 2 %) and the longest
//                 stall of the event loop meanwhile (target under 20 ms)
//   reconnect     the emulator killed and started again under the same number: from its
//                 "ready" line to the window holding the port again (target under 2 s)
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/Piano.h"
#include "app/devicelink/DeviceLink.h"
#include "app/tones/Recorder.h"
#include "device/DeviceLine.h"
#include "device/PortRegistry.h"
#include "device/SerialPortManager.h"
#include "device/ToneTransfer.h"
#include "ui/ConnectionPage.h"
#include "ui/ProgramPage.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "ui/QtClock.h"

namespace {

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU ticks of each of this process's threads by name ("piano-audio", "link_bench", ...).
std::map<std::string, long> threadTicks() {
    std::map<std::string, long> ticks;
    for (const QString& tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + tid + "/comm"), stat("/proc/self/task/" + tid + "/stat");
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
        const std::string name = comm.readAll().trimmed().toStdString();
        // Fields after the parenthesised name: state is the 3rd field, utime the 14th.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12) ticks[name] += f[11].toLong() + f[12].toLong();
    }
    return ticks;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The device emulator as a child process, registered as COM<number> in the ports folder;
// ready() waits for its "ready" line.
class Emulator {
public:
    explicit Emulator(int number) {
        m_process.setProgram(QString::fromLocal8Bit(DEVICE_EMULATOR));
        m_process.setArguments({QStringLiteral("--com"), QString::number(number)});
        m_process.start();
    }
    ~Emulator() { stop(); }
    bool ready(int limitMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            m_out += m_process.readAllStandardOutput();
            if (m_out.contains("ready ")) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_process.waitForReadyRead(5);
        }
        return false;
    }
    // Lines of the emulator's output that are exactly text.
    int count(const QByteArray& text) {
        m_out += m_process.readAllStandardOutput();
        int n = 0;
        for (const QByteArray& line : m_out.split('\n'))
            if (line == text) ++n;
        return n;
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

// Runs the event loop until done() holds or limitMs pass.
template <class Pred>
// The loop sleeps between events; done() is looked at every 2 ms. (processEvents with a
// time limit would keep the loop spinning and count its own spinning as the program's.)
bool runUntil(Pred done, int limitMs) {
    if (done()) return true;
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() >= limitMs) loop.quit();
    });
    check.start();
    loop.exec();
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    // A private home: the note recording is written to Documents at start-up.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("PIANO_AUDIO_OUTPUT")) qputenv("PIANO_AUDIO_OUTPUT", "none");
    QApplication app(argc, argv);

    termios raw{};
    cfmakeraw(&raw);
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The pty is the one port: the machine's own are hidden behind an empty sysfs.
    qputenv("PIANO_SYSFS_ROOT", (home.path() + "/sys").toLocal8Bit());
    const QString ports = PortRegistry::userPortsFolder();
    QDir().mkpath(ports);
    QFile::link(QString::fromLocal8Bit(name), ports + "/COM3");

    // As the program starts: the manager with its hand-over, the window, the piano and its
    // device link.
    int rc = 0;
    {
        PianoSession session;
        session.start();
        MainWindow& window = session.window();
        ConnectionPage& page = window.connectionPage();
        SerialPortManager& manager = session.ports();
        ToneList& toneList = session.piano().recorder().tones();
        DeviceLink& link = session.piano().deviceLink();
        window.show();
        page.connectButton()->click();  // the first port is selected at start-up
        page.receiveBox()->setChecked(true);
        if (!manager.isConnected() || !manager.isReceiving()) {
            std::fprintf(stderr, "the window did not connect to the pty as COM3\n");
            return 1;
        }
        QPlainTextEdit* log = window.findChild<QPlainTextEdit*>("mmLog");
        int entries = 0;
        double lastEntryAt = 0;
        QObject::connect(log->document(), &QTextDocument::contentsChanged, [&] {
            ++entries;
            lastEntryAt = nowMs();
        });
        runUntil([] { return false; }, 3000);  // let the window settle and the toast go

        // --- idle ---------------------------------------------------------------------------
        const double cpu0 = cpuSeconds();
        const double wall0 = nowMs();
        const auto ticks0 = threadTicks();
        QTimer::singleShot(10000, &app, &QCoreApplication::quit);
        QApplication::exec();
        const double idleWall = (nowMs() - wall0) / 1000.0;
        const double idlePct = 100.0 * (cpuSeconds() - cpu0) / idleWall;
        std::printf("idle: %.3f %% of a core over %.1f s; read passes %llu, worker wake-ups %llu\n",
                    idlePct, idleWall, (unsigned long long)manager.readPasses(),
                    (unsigned long long)manager.workerWakeups());
        // Where it went, thread by thread (the receive worker and the UI thread share the
        // program's name).
        const double tick = double(sysconf(_SC_CLK_TCK));
        for (const auto& [thread, t] : threadTicks()) {
            const long used = t - (ticks0.count(thread) ? ticks0.at(thread) : 0);
            if (used > 0)
                std::printf("  thread %s: %.3f %% of a core\n", thread.c_str(), 100.0 * double(used) / tick / idleWall);
        }

        // --- log delay ----------------------------------------------------------------------
        std::vector<double> delays;
        for (int i = 0; i < 200; ++i) {
            const int before = entries;
            const double t0 = nowMs();
            const char b = char('A' + i % 26);
            if (write(master, &b, 1) != 1) break;
            if (!runUntil([&] { return entries > before; }, 2000)) break;
            delays.push_back(lastEntryAt - t0);
            runUntil([] { return false; }, 5);
        }
        std::sort(delays.begin(), delays.end());
        auto at = [&](double q) { return delays.empty() ? -1.0 : delays[std::size_t(q * double(delays.size() - 1))]; };
        std::printf("log delay: median %.3f ms, p95 %.3f ms, max %.3f ms over %zu bytes\n", at(0.5),
                    at(0.95), at(1.0), delays.size());

        // --- transfers ----------------------------------------------------------------------
        std::atomic<bool> draining{true};
        std::thread drain([&] {
            char buf[4096];
            while (draining) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) (void)!read(master, buf, sizeof buf);
            }
        });
        // The Send button's transfer, the median of three runs. Its toast is up from the
        // first run on, so the later ones only raise it again.
        auto sendMs = [&](int tones) {
            toneList.clear();
            for (int i = 0; i < tones; ++i) toneList.push_back({std::uint8_t(14 + i), 16});
            std::vector<double> runs;
            for (int r = 0; r < 3; ++r) {
                QElapsedTimer t;
                t.start();
                window.programPage().sendButton()->click();
                runUntil([&] { return !link.transferRunning(); }, 60000);
                runs.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::sort(runs.begin(), runs.end());
            return runs[1];
        };
        // The writing alone: the same lines through the same sender, without the pauses.
        auto writingMs = [&](int tones) {
            ToneList list(std::size_t(tones), Tone{14, 16});
            QElapsedTimer t;
            t.start();
            auto sendLine = [&](const QString& line) { return DeviceLine::send(manager, line, {}); };
            ToneTransfer(sendLine, nullptr).sendTones(list);
            return double(t.nsecsElapsed()) / 1e6;
        };
        const double transfer3 = sendMs(3), write3 = writingMs(3);
        const double transfer10 = sendMs(10), write10 = writingMs(10);
        std::printf("transfer 3 tones: %.1f ms against %.1f ms (1100 + %.2f writing), %+.2f %%\n", transfer3,
                    1100 + write3, write3, 100.0 * (transfer3 / (1100 + write3) - 1));
        std::printf("transfer 10 tones: %.1f ms against %.1f ms (1520 + %.2f writing), %+.2f %%\n",
                    transfer10, 1520 + write10, write10, 100.0 * (transfer10 / (1520 + write10) - 1));
        draining = false;
        drain.join();
        runUntil([] { return false; }, 300);

        // --- burst --------------------------------------------------------------------------
        // Numbered printable text: the log's text can be compared with what was sent, and
        // no stretch of it repeats.
        page.clearButton()->click();
        QByteArray burst;
        burst.reserve(1 << 20);
        for (int k = 0; burst.size() < (1 << 20); ++k) burst += QByteArray::number(k).rightJustified(7, '0') + ',';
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
        // Done when the log ends with the last bytes sent. Past its budget the log shows
        // the newest bytes and a line saying how many entries it skipped: every stretch
        // between such lines must be a piece of what was sent, in order.
        const QByteArray lastBytes = burst.right(8);
        runUntil([&] { return log->toPlainText().toLatin1().replace('\n', QByteArray()).endsWith(lastBytes); }, 120000);
        device.join();
        const double burstMs = double(burstTime.elapsed());
        runUntil([] { return false; }, 300);
        long long skipped = 0, shownBytes = 0;
        int markers = 0;
        bool inOrder = true;
        qsizetype pos = 0;
        QByteArray stretch;
        auto endStretch = [&] {
            if (stretch.isEmpty()) return;
            const qsizetype found = burst.indexOf(stretch, pos);
            inOrder = inOrder && found >= pos;
            if (found >= 0) pos = found + stretch.size();
            shownBytes += stretch.size();
            stretch.clear();
        };
        for (const QString& line : log->toPlainText().split(u'\n')) {
            if (line.startsWith(u'[') && line.contains(QStringLiteral("entries not shown"))) {
                endStretch();
                skipped += line.mid(1).section(u' ', 0, 0).toLongLong();
                ++markers;
            } else {
                stretch += line.toLatin1();
            }
        }
        endStretch();
        const bool intact = inOrder && burst.endsWith(lastBytes) && pos == burst.size();
        std::printf("burst: 1 MB in %.0f ms; the log shows %lld bytes, %lld entries skipped in %d places: %s\n",
                    burstMs, shownBytes, skipped, markers, intact ? "in order, up to the last byte" : "DATA OUT OF ORDER");

        // --- flood --------------------------------------------------------------------------
        page.clearButton()->click();
        std::atomic<bool> flooding{true};
        std::atomic<long long> flooded{0};
        // Non-blocking, so that the device can be stopped while the program reads behind.
        const int masterFlags = fcntl(master, F_GETFL);
        fcntl(master, F_SETFL, masterFlags | O_NONBLOCK);
        std::thread flood([&] {
            pthread_setname_np(pthread_self(), "flood");
            // 100 KB every 10 ms, at most, paced against the clock.
            const QByteArray block(100 * 1024, 'f');
            const double t0 = nowMs();
            for (int k = 0; flooding; ++k) {
                while (nowMs() < t0 + 10.0 * k && flooding) QThread::usleep(500);
                qsizetype done = 0;
                while (done < block.size() && flooding) {
                    const ssize_t n = write(master, block.constData() + done, std::size_t(block.size() - done));
                    if (n > 0) {
                        done += n;
                        flooded += n;
                    } else {
                        pollfd p{master, POLLOUT, 0};
                        poll(&p, 1, 10);
                    }
                }
            }
        });
        runUntil([] { return false; }, 500);  // under way
        const auto floodTicks0 = threadTicks();
        const long long flooded0 = flooded;
        const auto floodPasses0 = manager.readPasses();
        const double floodWall0 = nowMs();
        runUntil([] { return false; }, 5000);
        const double floodWall = (nowMs() - floodWall0) / 1000.0;
        const double floodRate = double(flooded - flooded0) / floodWall / 1e6;
        const auto floodTicks1 = threadTicks();
        flooding = false;
        flood.join();
        fcntl(master, F_SETFL, masterFlags);
        long floodUsed = 0;
        for (const auto& [thread, t] : floodTicks1)
            if (thread != "flood") floodUsed += t - (floodTicks0.count(thread) ? floodTicks0.at(thread) : 0);
        const double floodPct = 100.0 * double(floodUsed) / tick / floodWall;
        const auto floodPasses = manager.readPasses() - floodPasses0;
        std::printf("flood: %.1f MB/s from the device for %.1f s: the program used %.1f %% of a core; %.0f read "
                    "steps a second, %.0f bytes each\n",
                    floodRate, floodWall, floodPct, double(floodPasses) / floodWall,
                    double(flooded - flooded0) / double(std::max<std::uint64_t>(floodPasses, 1)));
        for (const auto& [thread, t] : floodTicks1)
            if (thread != "flood")
                std::printf("  thread %s: %.1f %% of a core\n", thread.c_str(),
                            100.0 * double(t - (floodTicks0.count(thread) ? floodTicks0.at(thread) : 0)) / tick / floodWall);
        page.receiveBox()->setChecked(false);
        runUntil([] { return false; }, 500);
        page.clearButton()->click();

        // --- long transfer to the emulator ------------------------------------------------------
        double transfer1500 = -1, maxStall = -1, reconnectMs = -1;
        auto* devices = window.findChild<QListWidget*>("lbxDevices");
        auto emulator = std::make_unique<Emulator>(4);
        if (!emulator->ready(10000)) {
            std::fprintf(stderr, "the device emulator did not start\n");
        } else {
            page.discoverButton()->click();
            page.connectButton()->click();  // lets COM3 go
            const auto found = devices->findItems("4", Qt::MatchExactly);
            if (!found.isEmpty()) devices->setCurrentItem(found[0]);
            page.connectButton()->click();
            if (manager.portName() != "COM4") std::fprintf(stderr, "COM4 was not connected\n");
            runUntil([] { return false; }, 1000);

            toneList.clear();
            for (int i = 0; i < 1500; ++i) toneList.push_back({std::uint8_t(14 + i % 48), std::uint8_t(1 + i % 255)});
            // The event loop's pulse: a precise 2 ms timer whose gaps show every stall.
            QTimer pulse;
            pulse.setTimerType(Qt::PreciseTimer);
            pulse.setInterval(2);
            double lastPulse = 0, longest = 0;
            std::vector<double> stalls;
            QObject::connect(&pulse, &QTimer::timeout, [&] {
                const double now = nowMs();
                if (lastPulse > 0) {
                    longest = std::max(longest, now - lastPulse - 2.0);
                    stalls.push_back(now - lastPulse - 2.0);
                }
                lastPulse = now;
            });
            QElapsedTimer t;
            t.start();
            window.programPage().sendButton()->click();
            pulse.start();
            runUntil([&] { return !link.transferRunning(); }, 120000);
            transfer1500 = double(t.nsecsElapsed()) / 1e6;
            pulse.stop();
            maxStall = longest;
            std::sort(stalls.begin(), stalls.end());
            const auto over20 = std::count_if(stalls.begin(), stalls.end(), [](double d) { return d > 20; });
            std::printf("event loop during the transfer: %zu pulses, p99 stall %.2f ms, %lld stalls over 20 ms\n",
                        stalls.size(), stalls.empty() ? -1.0 : stalls[std::size_t(0.99 * double(stalls.size() - 1))],
                        (long long)over20);
            runUntil([&] { return emulator->count("end") >= 2; }, 5000);
            std::printf("transfer 1500 tones to the emulator: %.1f ms against 67080 ms of pauses, %+.2f %%; "
                        "longest event-loop stall %.1f ms; the emulator saw %d start, %d end lines\n",
                        transfer1500, 100.0 * (transfer1500 / 67080.0 - 1), maxStall, emulator->count("start"),
                        emulator->count("end"));

            // --- reconnect ------------------------------------------------------------------
            emulator->stop();
            runUntil([&] { return !manager.isConnected(); }, 5000);
            runUntil([] { return false; }, 500);
            emulator = std::make_unique<Emulator>(4);
            if (emulator->ready(10000)) {
                QElapsedTimer back;
                back.start();
                if (runUntil([&] { return manager.isConnected(); }, 10000)) reconnectMs = double(back.nsecsElapsed()) / 1e6;
            }
            std::printf("reconnect: the window held COM4 again %.1f ms after the emulator was ready\n", reconnectMs);
        }

        session.shutDown();
        emulator.reset();
        std::printf("flood_cpu_pct=%.1f\n", floodPct);
        std::printf("idle_cpu_pct=%.3f log_delay_ms=%.3f transfer3_ms=%.1f transfer10_ms=%.1f transfer1500_ms=%.1f "
                    "max_stall_ms=%.1f reconnect_ms=%.1f\n",
                    idlePct, at(0.5), transfer3, transfer10, transfer1500, maxStall, reconnectMs);
        rc = intact ? 0 : 1;
    }
    close(slave);
    close(master);
    return rc;
}
