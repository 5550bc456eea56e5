// Playback timing on the real Qt platform: 100 tones at tempo F (25 ms per count, counts
// 1 to 8 mixed) played through the controller into the real window. Each tone's onset
// is the moment its note start reaches the player; it is compared with the ideal
// schedule that begins at the first onset. Prints one line per tone, then
//   median_error_ms=<x> max_error_ms=<y> drift_ms=<z>
// where the errors are absolute onset errors and the drift is how late the run ends.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/MediaPlayer.h"
#include "app/Piano.h"
#include "app/playback/Playback.h"
#include "app/tones/Recorder.h"
#include "audio/NotePlayer.h"
#include "ui/MainWindow.h"
#include "ui/PianoSession.h"
#include "ui/QtClock.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The real player, with the moment of every play() noted.
class OnsetPlayer : public MediaPlayer {
public:
    OnsetPlayer(std::unique_ptr<MediaPlayer> inner, std::vector<SteadyClock::time_point>& onsets)
        : m_inner(std::move(inner)), m_onsets(onsets) {}
    void setFileName(const QString& path) override {
        if (m_inner) m_inner->setFileName(path);
    }
    QString fileName() const override { return m_inner ? m_inner->fileName() : QString(); }
    bool hasMedia() const override { return m_inner && m_inner->hasMedia(); }
    void setCurrentTime(MediaTime position) override {
        if (m_inner) m_inner->setCurrentTime(position);
    }
    // The note start reaches here whether or not a sound device plays it.
    void play() override {
        m_onsets.push_back(SteadyClock::now());
        if (m_inner) m_inner->play();
    }
    void stop() override {
        if (m_inner) m_inner->stop();
    }
    void setNoteGain(float gain) override {
        if (m_inner) m_inner->setNoteGain(gain);
    }
    void clear() override {
        if (m_inner) m_inner->clear();
    }

private:
    std::unique_ptr<MediaPlayer> m_inner;
    std::vector<SteadyClock::time_point>& m_onsets;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Reproducible and out of the way: no window on the desktop, no sound, and the note
    // recording written into a temporary home rather than the user's Documents.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        QDir(home.path()).mkdir("run");
        QFile::setPermissions(home.path() + "/run",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
    }
    QApplication app(argc, argv);

    std::vector<SteadyClock::time_point> onsets;
    std::vector<int> counts;
    double idealTotal = 0;
    std::vector<double> errors;
    double drift = 0;
    {
        PianoSession session(nullptr, std::make_unique<OnsetPlayer>(std::make_unique<NotePlayer>(), onsets));
        session.start();
        session.window().show();
        Piano& piano = session.piano();
        piano.playback().chooseTempo(2);  // F: 25 ms per count

        // 100 tones over all 48 keys, counts 1 to 8 from a fixed sequence.
        std::uint32_t seed = 12345;
        for (int i = 0; i < 100; ++i) {
            seed = seed * 1103515245u + 12345u;
            const auto count = std::uint8_t(1 + (seed >> 16) % 8);
            counts.push_back(count);
            piano.recorder().tones().push_back(Tone{std::uint8_t(14 + (i * 7) % 48), count});
        }
        // Let the window settle (first paint, arrangement) before the clock starts.
        for (int i = 0; i < 20; ++i) {
            session.clock().processEvents();
            session.clock().sleep(5);
        }

        onsets.clear();
        // The run is posted to the UI thread and plays inside the next pass of events.
        piano.playback().togglePlay();
        while (piano.playback().playing()) session.clock().processEvents();
        const SteadyClock::time_point end = SteadyClock::now();

        if (onsets.size() != counts.size()) {
            std::fprintf(stderr, "expected %zu note starts, saw %zu\n", counts.size(), onsets.size());
            return 1;
        }
        const SteadyClock::time_point first = onsets.front();
        double ideal = 0;
        std::printf("tone key count ideal_ms actual_ms error_ms\n");
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double actual = msBetween(first, onsets[i]);
            const double error = actual - ideal;
            errors.push_back(std::fabs(error));
            std::printf("%3zu %2d %d %8.1f %9.2f %8.2f\n", i, (int(i) * 7) % 48, counts[i], ideal,
                        actual, error);
            ideal += (counts[i] * 125 * 10) / 50;
        }
        idealTotal = ideal;
        drift = msBetween(first, end) - idealTotal;
        session.shutDown();
    }
    const auto late = std::count_if(errors.begin(), errors.end(), [](double e) { return e > 5; });
    std::printf("tones=%zu ideal_total_ms=%.0f tones_off_by_over_5ms=%td\n", counts.size(),
                idealTotal, late);
    std::printf("median_error_ms=%.2f max_error_ms=%.2f drift_ms=%.2f\n", median(errors),
                *std::max_element(errors.begin(), errors.end()), drift);
    return 0;
}
