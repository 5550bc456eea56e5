#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/SeqLock.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_io_event;
class NoteMixer;

// The piano's sound output: one PulseAudio playback stream (PipeWire desktops are reached
// the same way, through their PulseAudio layer), fed from the mixer on the stream's own
// thread. Measured against SDL2 on this kind of machine (README, Sound), it is built so:
//
// - A long queue. About 190 ms stay rendered ahead in the server, so the thread may run
//   late by far more than a busy machine ever holds it up before the stream runs dry.
// - A short way in for a new note. A request wakes the thread at once (an eventfd), which
//   writes the audio from the new note on over what was queued, placed where the server's
//   read pointer stands when the audio arrives (a write that seeks relative to the read
//   index). A server slow to take the note delays it instead of cutting off its beginning,
//   and the note's delay is what the server mixes ahead (the margin), not the queue.
// - Silence costs nothing. A second after the last note has died away (nothing sounding,
//   nothing scheduled) the stream is corked: the thread sleeps in poll and the server
//   stops mixing the stream. It resumes on the silence it still holds, in step with the
//   audio clock, and the next note is written over that silence like any other.
//
// Frame f of the mixer's audio clock is byte 4f of the stream: every write names its place,
// except a note placed at the read pointer, and the server's report of where that one
// landed moves the note (never the clock) to match.
class PulseOutput {
public:
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects to the sound server (never starts one) and opens the stream, corked, with
    // marginFrames as the server's mixing margin. Null, with the reason in error, when
    // there is no server or it refuses.
    static std::unique_ptr<PulseOutput> open(NoteMixer& mixer, int marginFrames, QString& error);

    // Runs fn while the stream's thread is guaranteed not to touch the mixer (to swap the
    // mixer's media).
    template <typename Fn>
    void whileLocked(Fn&& fn) {
        lock();
        fn();
        unlock();
    }

    // UI thread: a request waits in the mixer; the stream's thread takes it up now.
    // Never blocks.
    void wake();
    // The audio clock frame being heard now (extrapolated from the last timing report,
    // never backwards); frozen while the stream is corked. Any thread.
    std::int64_t heardFrame() const;

    int marginFrames() const { return m_margin; }
    // How far ahead of what is heard a scheduled note must start to be placed exactly on
    // the clock (written at its place in the queue). A note due sooner is placed like a
    // struck one, wherever the server reads next, and may land a little off its frame.
    std::int64_t exactLeadFrames() const;
    // How much the output keeps queued in the server.
    int queueFrames() const { return m_queue; }
    // Times the server reported the stream ran dry.
    std::int64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }

private:
    PulseOutput(NoteMixer& mixer, int marginFrames);
    bool connect(QString& error);
    bool waitUntil(bool (*ready)(PulseOutput&), QString& error);
    void lock();
    void unlock();

    // The stream's thread.
    void service();
    std::int64_t playPosition();
    void timed();
    std::int64_t serverAhead() const;
    bool rewrite(std::int64_t heard);
    void landed();
    void write(std::int64_t frames, int seek, std::int64_t offset);
    void fill(std::int64_t heard);
    void cork();
    void corked();
    void resume();
    void publishClock(std::int64_t heard, bool running);
    void fail(const char* what);

    // The libpulse callbacks, which run on the stream's thread with the lock held.
    struct Callbacks;
    friend struct Callbacks;

    NoteMixer& m_mixer;
    const int m_margin;
    const int m_queue;
    int m_wakeFd = -1;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    bool m_timedOut = false;

    // The stream's thread (or the opening thread while it holds the lock).
    enum class State { Corked, Corking, Running, Failed };
    State m_state = State::Corked;
    bool m_resumeWanted = false;
    std::int64_t m_resumeAt = 0;    // the frame a corked stream plays next
    std::int64_t m_writtenEnd = 0;  // the end of what the server holds
    bool m_landing = false;  // such a note was written; where it landed is not known yet
    std::int64_t m_landingFrom = 0, m_landingFrames = 0;
    std::int64_t m_timingAskedNs = 0;
    // The server's last timing report: the frame heard then, when the report came
    // (monotonic ns), and whether the stream was playing.
    struct Report {
        std::int64_t frame = 0;
        std::int64_t atNs = 0;
        bool playing = false;
    };
    Report m_reported;
    std::int64_t m_position = 0;  // the heard frame last worked out, in the mixer's frames

    // For any thread: frame heard at a moment (ns), whether the clock runs, and the end
    // of what was written (the clock never passes it).
    SeqLock<4> m_clock;
    mutable std::atomic<std::int64_t> m_lastHeard{0};
    std::atomic<std::int64_t> m_underruns{0};
};
