// What the MIDI input adds to a note's start: from the moment the MIDI system's thread
// hands a note-on over (where RtMidi's input callback calls in) to the player's play() on
// the UI thread, against the same span for a key press, from the press handler's call to
// play(). Both run through the real piano session, its Qt clock and its note engine; the
// player is the real one without a sound device, with the moment of each play() noted.
// What the MIDI system itself takes before its callback (ALSA's or JACK's own period) and
// what the sound server takes after play() are the same for both paths and not counted.
// A third figure, a bare post from another thread to the UI thread, shows what of the
// MIDI path is the operating system waking the UI thread. The last line:
//   key_median_ms=<a> midi_median_ms=<b> added_median_ms=<b-a> added_p99_ms=<..>
//
//   midi_latency [strikes]
#include <time.h>

#include <stdlib.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/Piano.h"
#include "app/keyboard/KeyInput.h"
#include "app/midi/MidiLink.h"
#include "audio/NotePlayer.h"
#include "midi/MidiInbox.h"
#include "ui/PianoSession.h"
#include "ui/QtClock.h"

namespace {

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The real player, with the moment of its latest play() noted for another thread.
class StampingPlayer : public NotePlayer {
  public:
    StampingPlayer() : NotePlayer(NotePlayer::Output::None) {}
    void play() override {
        m_playedAt.store(nowNs(), std::memory_order_release);
        NotePlayer::play();
    }
    std::int64_t playedAt() const { return m_playedAt.load(std::memory_order_acquire); }

  private:
    std::atomic<std::int64_t> m_playedAt{0};
};

struct Figures {
    double median, p90, p99, max;
};

Figures figuresOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    };
    return {at(0.5), at(0.9), at(0.99), v.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-38s median %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms\n", what, f.median,
                f.p90, f.p99, f.max);
}

// Runs the UI thread's events until the player has played since since. The thread
// sleeps in the event dispatcher until something arrives, as the program's idle loop does.
bool waitForPlay(Clock& clock, const StampingPlayer& player, std::int64_t since) {
    const std::int64_t giveUp = nowNs() + 2'000'000'000;
    while (player.playedAt() < since) {
        if (nowNs() > giveUp) return false;
        clock.waitForEvents(10);
    }
    return true;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int strikes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    // The MIDI system's thread is stood in for below: the session's own ports stay shut.
    qputenv("PIANO_MIDI_API", "none");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto owned = std::make_unique<StampingPlayer>();
    StampingPlayer& player = *owned;
    PianoSession session(nullptr, std::move(owned));
    session.start();
    MidiLink& midi = session.piano().midi();
    MidiInbox inbox(session.clock(), [&midi](const MidiMessage& m) { midi.receive(m); });

    std::vector<double> keyMs, midiMs, wakeMs;
    for (int i = 0; i < strikes; ++i) {
        const int key = (i * 7) % 48;
        // A key press: the press handler calls the key input on the UI thread.
        std::int64_t t0 = nowNs();
        session.piano().keys().mouseDown(key);
        if (!waitForPlay(session.clock(), player, t0)) {
            std::fprintf(stderr, "a key press never started its note\n");
            return 1;
        }
        keyMs.push_back(double(player.playedAt() - t0) / 1e6);
        session.clock().waitForEvents(5);

        // A note-on from the MIDI system's thread while the UI thread sleeps in its event
        // loop (it never spins for the other thread: on a busy machine that would take the
        // core the sender needs).
        std::atomic<std::int64_t> sentAt{0};
        const std::int64_t before = nowNs();
        std::thread midiThread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const unsigned char noteOn[3] = {0x90, static_cast<unsigned char>(48 + key), 127};
            sentAt.store(nowNs(), std::memory_order_release);
            inbox.deliver(noteOn, 3);
        });
        const bool played = waitForPlay(session.clock(), player, before);
        midiThread.join();
        if (!played) {
            std::fprintf(stderr, "a MIDI note-on never started its note\n");
            return 1;
        }
        t0 = sentAt.load(std::memory_order_acquire);
        midiMs.push_back(double(player.playedAt() - t0) / 1e6);
        session.clock().waitForEvents(5);

        // The bare cost of waking the UI thread from another thread: a post that does
        // nothing but note when it ran.
        std::atomic<std::int64_t> postedAt{0}, ranAt{0};
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            postedAt.store(nowNs(), std::memory_order_release);
            session.clock().post([&] { ranAt.store(nowNs(), std::memory_order_release); });
        });
        while (ranAt.load(std::memory_order_acquire) == 0) session.clock().waitForEvents(10);
        poster.join();
        wakeMs.push_back(double(ranAt.load() - postedAt.load()) / 1e6);
        session.clock().waitForEvents(5);
    }
    inbox.close();

    const Figures key = figuresOf(keyMs), viaMidi = figuresOf(midiMs);
    const auto over1ms =
        std::count_if(midiMs.begin(), midiMs.end(), [](double v) { return v > 1.0; });
    std::printf("%d strikes each, UI thread idle between them; machine load %.1f\n", strikes,
                loadAverage());
    print("key press handler -> play()", key);
    print("MIDI thread note-on -> play()", viaMidi);
    print("other thread's bare post -> it runs", figuresOf(wakeMs));
    // A tail here is the UI thread waiting for a core after its wake-up (a key press's
    // event wakes it the same way, before the handler this figure starts at).
    std::printf("MIDI note-ons over 1 ms: %ld of %d\n", long(over1ms), strikes);
    std::printf("key_median_ms=%.3f midi_median_ms=%.3f added_median_ms=%.3f added_p99_ms=%.3f\n",
                key.median, viaMidi.median, viaMidi.median - key.median, viaMidi.p99 - key.p99);
    session.shutDown();
    return 0;
}
