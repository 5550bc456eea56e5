// Playback timing as a listener hears it: 100 tones at tempo F (25 ms per count, counts 1 to
// 8 mixed) played by the real program's parts (offscreen window, real player) into a
// private PulseAudio null sink, whose monitor is captured. Each tone's onset is found in
// the capture by its own samples and compared with the ideal schedule that begins at the
// first onset. Where no sound server can be started, the mixer's rendered frames are
// pulled at the pace of a sound card instead and measured the same way.
//
// While the melody plays, the UI thread is held busy for 40 ms every 300 ms, as a slow
// handler would: the sound must keep its time regardless. Before the run, plain 30 ms
// sleeps are timed as the machine's baseline. Prints one line per tone, then
//   median_error_ms=<x> max_error_ms=<y> drift_ms=<z> sleep_overshoot_max_ms=<w>
// --keep leaves the run's folder in /tmp; --no-holdups plays without the busy stretches.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/Piano.h"
#include "app/notes/NoteEngine.h"
#include "app/playback/Playback.h"
#include "app/tones/Recorder.h"
#include "audio/NotePlayer.h"
#include "support/Onsets.h"
#include "support/SoundSession.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "ui/QtClock.h"

namespace {

// A sound card made of a thread: pulls the mixer 256 frames at a time at 44.1 kHz and
// keeps what it rendered.
class RenderPuller {
public:
    explicit RenderPuller(NoteMixer& mixer, double seconds) : m_mixer(mixer) {
        m_samples.resize(std::size_t(seconds * onsets::kRate) * 2);
    }
    ~RenderPuller() { stop(); }
    void start() {
        m_thread = std::thread([this] {
            using Clock = std::chrono::steady_clock;
            auto next = Clock::now();
            constexpr int kChunk = 256;
            while (!m_stop.load() && m_frames + kChunk <= std::int64_t(m_samples.size() / 2)) {
                m_mixer.render(m_samples.data() + m_frames * 2, kChunk);
                m_frames += kChunk;
                next += std::chrono::microseconds(std::int64_t(kChunk) * 1000000 / onsets::kRate);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    onsets::Frames frames() const { return {m_samples.data(), m_frames}; }

private:
    NoteMixer& m_mixer;
    std::vector<std::int16_t> m_samples;
    std::int64_t m_frames = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double sleepOvershootMaxMs() {
    double worst = 0;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QThread::msleep(30);
        worst = std::max(worst, double(t.nsecsElapsed()) / 1e6 - 30);
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    bool keep = false, holdUps = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--keep")) keep = true;
        if (!std::strcmp(argv[i], "--no-holdups")) holdUps = false;
    }
    // Out of the way: no window on the desktop, and a home and runtime folder of its own so
    // the note recording is not written into the user's Documents.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir(QStringLiteral("/tmp/playback_timing.XXXXXX"));
    dir.setAutoRemove(!keep);
    const std::string folder = dir.path().toStdString();
    useHomeIn(folder);
    unsetenv("PIANO_AUDIO_OUTPUT");

    const double overshoot = sleepOvershootMaxMs();

    // 100 tones over all 48 keys, counts 1 to 8 from a fixed sequence.
    std::vector<Tone> tones;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 1103515245u + 12345u;
        tones.push_back(Tone{std::uint8_t(14 + (i * 7) % 48), std::uint8_t(1 + (seed >> 16) % 8)});
    }
    double idealSeconds = 0;
    for (const Tone& t : tones) idealSeconds += t.duration() * 25 / 1000.0;

    PrivatePulse pulse;
    SinkCapture capture;
    const bool atSink = pulse.start(folder) && capture.start(idealSeconds + 20);
    if (!atSink) {
        pulse.stop();
        std::printf("playback_timing: no sound server here; measuring the mixer's rendered frames\n");
    }

    QApplication app(argc, argv);
    auto owned = std::make_unique<NotePlayer>(atSink ? NotePlayer::Output::Device : NotePlayer::Output::None);
    NotePlayer& player = *owned;
    RenderPuller puller(player.mixer(), idealSeconds + 20);
    if (!atSink) puller.start();

    int holdUpCount = 0;
    std::int64_t runFrom = 0;  // the capture's length when the run began
    std::vector<std::int16_t> cleanSamples;
    {
        PianoSession session(nullptr, std::move(owned));
        session.start();
        session.window().show();
        Piano& piano = session.piano();
        piano.playback().chooseTempo(2);  // F: 25 ms per count
        for (const Tone& t : tones) piano.recorder().tones().push_back(t);
        // Let the window settle (first paint, arrangement) before the run.
        for (int i = 0; i < 20; ++i) {
            session.clock().processEvents();
            session.clock().sleep(5);
        }

        QTimer busy;
        busy.setInterval(300);
        QObject::connect(&busy, &QTimer::timeout, [&] {
            QThread::msleep(40);
            ++holdUpCount;
        });
        // One note first, and the sink heard running for a second: a null sink that has been
        // idle starts unevenly, and its monitor delivers nothing until it runs.
        if (atSink) {
            piano.notes().strike(0, 100);
            QElapsedTimer waited;
            waited.start();
            while (capture.framesSoFar() < onsets::kRate && waited.elapsed() < 10000) {
                session.clock().processEvents();
                session.clock().sleep(5);
            }
        }
        runFrom = atSink ? capture.framesSoFar() : 0;
        if (holdUps) busy.start();
        piano.playback().togglePlay();
        while (piano.playback().playing() || piano.playback().running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        busy.stop();
        // The last note's tail reaches the sink.
        QThread::msleep(300);
        capture.stop();
        puller.stop();
        if (const PcmAudio* media = player.media()) cleanSamples = media->samples;
        session.shutDown();
    }
    pulse.stop();

    const onsets::Frames heard = atSink ? capture.frames() : puller.frames();
    if (keep) {
        QFile raw(QString::fromStdString(folder + "/heard.raw"));
        if (raw.open(QIODevice::WriteOnly))
            raw.write(reinterpret_cast<const char*>(heard.samples), heard.count * 4);
        std::printf("playback_timing: keeping %s\n", folder.c_str());
    }
    if (cleanSamples.empty() || heard.count == 0) {
        std::fprintf(stderr, "playback_timing: %s\n", cleanSamples.empty() ? "the recording did not load" : "nothing was heard");
        return 1;
    }
    const onsets::Frames clean{cleanSamples.data(), std::int64_t(cleanSamples.size() / 2)};

    // Each tone is looked for where the schedule says it should be, give or take 50 ms;
    // the first one anywhere.
    std::vector<std::int64_t> found, ideal;
    std::int64_t expected = -1, first = 0, elapsedMs = 0;
    std::printf("tone key count ideal_frame heard_frame error_ms\n");
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const int key = tones[i].keyId() - 14;
        const std::int64_t noteStart = NotePlayer::frameAt(NoteEngine::notePosition(key));
        const std::int64_t window = onsets::kRate / 20;
        const std::int64_t from = expected < 0 ? runFrom : std::max<std::int64_t>(0, expected - window);
        const std::int64_t to = expected < 0 ? heard.count : std::min(heard.count, expected + window);
        std::int64_t at = onsets::findNote(heard, from, to, clean, noteStart);
        // Not where it belongs: anywhere after the tone before, so the error is measured.
        if (at < 0) at = onsets::findNote(heard, found.empty() ? 0 : found.back() + 1, heard.count, clean, noteStart);
        if (at < 0) {
            std::fprintf(stderr, "playback_timing: tone %zu (key %d) was never heard\n", i, key);
            return 1;
        }
        if (expected < 0) first = expected = at;
        found.push_back(at);
        ideal.push_back(expected);
        std::printf("%3zu %2d %d %9lld %9lld %7.2f\n", i, key, tones[i].duration(), (long long)expected,
                    (long long)at, double(at - expected) * 1000.0 / onsets::kRate);
        // Counted in ms from the first onset, so the ideal never drifts by rounding.
        elapsedMs += std::int64_t(tones[i].duration()) * 25;
        expected = first + elapsedMs * onsets::kRate / 1000;
    }
    const onsets::ScheduleFit fit = onsets::fitSchedule(found, ideal);
    std::printf("tones=%zu measured_at=%s ui_holdups=%d_x_40ms ideal_total_ms=%.0f\n", tones.size(),
                atSink ? "sink" : "mixer", holdUpCount, idealSeconds * 1000);
    std::printf("median_error_ms=%.2f max_error_ms=%.2f drift_ms=%.2f sleep_overshoot_max_ms=%.2f\n",
                fit.medianAbsMs, fit.maxAbsMs, fit.driftMs, overshoot);
    return 0;
}
