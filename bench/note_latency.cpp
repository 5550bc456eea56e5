// How long a key takes to sound: from a mouse press on a key of the real window, delivered
// through the Qt event loop to the controller, along the engine's path (a pool task hands
// the note start to the UI thread, which seeks and plays) to the audio callback writing
// the note's first sample. Measured
// over 200 strikes for buffers of 128, 256 and 512 frames through a private PulseAudio
// server with a null sink (started and stopped here, so the figures do not depend on the
// desktop's sound setup). Also prints the start-up decode time and the player's memory.
// The last line is the default buffer's figure:
//   median_ms=<x> max_ms=<y> buffer=<frames>
//
//   note_latency [strikes]        (PIANO_BENCH_DEVICE=1: use the default sound device)
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Piano.h"
#include "app/notes/NoteEngine.h"
#include "core/keyboard/Colors.h"
#include "ui/KeyWidget.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "audio/NotePlayer.h"
#include "audio/AudioSettings.h"

namespace {

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double ms(std::int64_t ns) { return double(ns) / 1e6; }

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// A private PulseAudio server with one null sink, in a folder of its own.
class PrivateSoundServer {
public:
    bool start() {
        if (!m_dir.isValid()) return false;
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"), QStringLiteral("--log-level=debug"),
                        QStringLiteral("--log-target=file:") + m_dir.filePath(QStringLiteral("pulse.log")),
                        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1"),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=t rate=44100 channels=2")});
        if (!m_server.waitForStarted(5000)) return false;
        const QString socket = m_dir.filePath(QStringLiteral("pulse/native"));
        for (int i = 0; i < 500 && !QFile::exists(socket); ++i) QThread::msleep(10);
        if (!QFile::exists(socket)) return false;
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
        qunsetenv("PIANO_AUDIO_OUTPUT");
        return true;
    }
    // Dropouts so far: the server logs (at debug level) every time a stream ran dry.
    int underruns() const {
        QFile log(m_dir.filePath(QStringLiteral("pulse.log")));
        if (m_server.state() == QProcess::NotRunning || !log.open(QIODevice::ReadOnly)) return -1;
        return int(log.readAll().count("Implicit underrun"));
    }
    ~PrivateSoundServer() {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) m_server.kill();
        m_server.waitForFinished(1000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

struct Figures {
    double median, p90, max, uiMedian;
    int missed;
    int dropouts;
};

// The program as main() builds it, with the buffer under test, struck strikes times.
Figures measure(const PrivateSoundServer& server, int buffer, int strikes) {
    qputenv(kAudioBufferVariable, QByteArray::number(buffer));
    PianoSession session;
    MainWindow& window = session.window();
    Figures f{-1, -1, -1, -1, strikes, -1};
    session.start();
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    auto* player = dynamic_cast<NotePlayer*>(&session.piano().player());
    if (player && player->hasOutput() && player->hasMedia()) {
        QThread::msleep(1000);  // let the stream settle before the first note
        std::vector<double> latency, ui;
        int missed = 0;
        const int underrunsBefore = server.underruns();
        const int warmUp = 10;
        for (int i = 0; i < strikes + warmUp; ++i) {
            KeyWidget* key = window.key(i % 48);
            const QPointF at(key->width() / 2.0, key->height() * 0.85);
            const QPointF global = key->mapToGlobal(at);
            const std::int64_t startedBefore = player->mixer().lastStartNs();
            const std::int64_t pressed = nowNs();
            QCoreApplication::postEvent(key, new QMouseEvent(QEvent::MouseButtonPress, at, at, global,
                                                             Qt::LeftButton, Qt::LeftButton,
                                                             Qt::NoModifier));
            // The event loop delivers the press, then the handed-over note start, which
            // turns the key red; then only the audio thread has work left.
            const std::int64_t deadline = pressed + 1000000000;
            std::int64_t red = 0;
            while (!red && nowNs() < deadline) {
                QCoreApplication::processEvents();
                if (key->color() == Colors::Sounding) red = nowNs();
                else usleep(20);
            }
            while (player->mixer().lastStartNs() == startedBefore && nowNs() < deadline) usleep(20);
            const std::int64_t started = player->mixer().lastStartNs();
            QCoreApplication::postEvent(key, new QMouseEvent(QEvent::MouseButtonRelease, at, at, global,
                                                             Qt::LeftButton, Qt::NoButton,
                                                             Qt::NoModifier));
            QCoreApplication::processEvents();
            if (i >= warmUp) {
                if (started == startedBefore || !red) {
                    ++missed;
                } else {
                    latency.push_back(ms(started - pressed));
                    ui.push_back(ms(red - pressed));
                }
            }
            // Hold the note a little, then stop it at a random phase of the audio buffer.
            QThread::usleep(15000 + QRandomGenerator::global()->bounded(25000));
            session.piano().notes().stop();
            QCoreApplication::processEvents();
            QThread::usleep(5000);
        }
        auto median = [](std::vector<double> v) {
            if (v.empty()) return -1.0;
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::vector<double> sorted = latency;
        std::sort(sorted.begin(), sorted.end());
        f.median = median(latency);
        f.p90 = sorted.empty() ? -1 : sorted[sorted.size() * 9 / 10];
        f.max = sorted.empty() ? -1 : sorted.back();
        f.uiMedian = median(ui);
        f.missed = missed;
        f.dropouts = underrunsBefore < 0 ? -1 : server.underruns() - underrunsBefore;
    }
    // The order in which main() lets go.
    session.shutDown();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    // The program writes its recording into the Documents folder: keep it in a home of
    // the benchmark's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    const int strikes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    PrivateSoundServer server;
    if (qgetenv("PIANO_BENCH_DEVICE") != "1") {
        if (server.start())
            std::printf("note_latency: private PulseAudio server with a null sink\n");
        else
            std::printf("note_latency: could not start PulseAudio; using the default device\n");
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("48_Notes.mp3"));
    {
        QFile res(QStringLiteral(":/48_NOTES"));
        QFile out(file);
        if (!res.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(res.readAll()) <= 0) {
            std::fprintf(stderr, "note_latency: the recording is not embedded\n");
            return 1;
        }
    }

    // Start-up: the first load is the one the program pays; then a few more for a median.
    std::vector<double> decode;
    long rssGrowth = 0;
    std::size_t mediaBytes = 0;
    for (int i = 0; i < 7; ++i) {
        const long before = residentKiB();
        NotePlayer player(NotePlayer::Output::None);
        const std::int64_t t = nowNs();
        player.setFileName(file);
        decode.push_back(ms(nowNs() - t));
        if (i == 0) {
            rssGrowth = residentKiB() - before;
            mediaBytes = player.mediaBytes();
        }
    }
    const double firstDecode = decode.front();
    std::sort(decode.begin(), decode.end());
    std::printf("startup decode: first %.1f ms, median %.1f ms of %zu (target < 150 ms)\n",
                firstDecode, decode[decode.size() / 2], decode.size());
    std::printf("player memory: %zu bytes of decoded audio (%.1f MiB), resident growth %.1f MiB\n",
                mediaBytes, double(mediaBytes) / 1048576.0, double(rssGrowth) / 1024.0);

    const int defaultBuffer = audioBufferFrames();
    Figures chosen{-1, -1, -1, -1, 0, -1};
    auto run = [&](int buffer) {
        const Figures f = measure(server, buffer, strikes);
        if (f.median < 0) {
            std::printf("buffer=%d: no audio device\n", buffer);
            return f;
        }
        std::printf("buffer=%d (%.1f ms): %d strikes, key press to first sample median %.2f ms, "
                    "p90 %.2f ms, max %.2f ms; press to key red (note started on the UI thread) median %.2f ms; %s%s\n",
                    buffer, buffer * 1000.0 / 44100, strikes - f.missed, f.median, f.p90, f.max,
                    f.uiMedian,
                    f.dropouts < 0 ? "dropouts not counted"
                                   : qPrintable(QStringLiteral("%1 dropouts").arg(f.dropouts)),
                    f.missed ? " (some notes never started)" : "");
        return f;
    };
    for (int buffer : {128, 256, 512}) {
        const Figures f = run(buffer);
        if (buffer == defaultBuffer) chosen = f;
    }
    if (defaultBuffer != 128 && defaultBuffer != 256 && defaultBuffer != 512) chosen = run(defaultBuffer);
    std::printf("median_ms=%.2f max_ms=%.2f buffer=%d\n", chosen.median, chosen.max, defaultBuffer);
    return chosen.median < 0 ? 1 : 0;
}
