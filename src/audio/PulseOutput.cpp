#include "audio/PulseOutput.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <QDebug>
#include <algorithm>

#include "audio/NoteMixer.h"
#include "audio/PcmAudio.h"

namespace {

constexpr int kFrameBytes = int(sizeof(std::int16_t)) * PcmFormat::kChannels;
// The queue the server holds: about 186 ms, and never less than four times the margin the
// server mixes ahead, so that it always asks for more long before the queue runs out.
constexpr int kQueueFrames = 8192;
// A change this far ahead of the server's read pointer is written exactly in place.
constexpr std::int64_t kExactAheadFrames = 2048;
// Written past the old end of the queue when a note is placed relative to the server's
// read pointer, in case it lands earlier than reckoned.
constexpr std::int64_t kLandingSlackFrames = 2048;
// Nothing sounding for this long corks the stream.
constexpr std::int64_t kIdleFrames = PcmFormat::kRate;
// While the stream runs, the interpolated play position is brought back to the server's
// own figure this often.
constexpr std::int64_t kTimingEveryNs = 100'000'000;
// How long opening may wait for a server that does not answer.
constexpr pa_usec_t kOpenTimeout = 5 * PA_USEC_PER_SEC;

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

PulseOutput* from(void* self) { return static_cast<PulseOutput*>(self); }

}  // namespace

struct PulseOutput::Callbacks {
    static void contextState(pa_context* c, void* self);
    static void streamState(pa_stream* s, void* self);
    static void write(pa_stream* s, std::size_t bytes, void* self);
    static void underflow(pa_stream* s, void* self);
    static void wake(pa_mainloop_api* api, pa_io_event* e, int fd, pa_io_event_flags_t events, void* self);
    static void timeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);
    static void corked(pa_stream* s, int success, void* self);
    static void corkedTiming(pa_stream* s, int success, void* self);
    static void landed(pa_stream* s, int success, void* self);
    static void timed(pa_stream* s, int success, void* self);
};


PulseOutput::PulseOutput(NoteMixer& mixer, int marginFrames)
    : m_mixer(mixer), m_margin(std::max(1, marginFrames)), m_queue(std::max(kQueueFrames, 4 * m_margin)) {}

std::unique_ptr<PulseOutput> PulseOutput::open(NoteMixer& mixer, int marginFrames, QString& error) {
    std::unique_ptr<PulseOutput> output(new PulseOutput(mixer, marginFrames));
    if (!output->connect(error)) return nullptr;
    return output;
}

bool PulseOutput::waitUntil(bool (*ready)(PulseOutput&), QString& error) {
    for (;;) {
        if (ready(*this)) return true;
        const pa_context_state_t cs = pa_context_get_state(m_context);
        const bool streamBad = m_stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
        if (!PA_CONTEXT_IS_GOOD(cs) || streamBad) {
            error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return false;
        }
        if (m_timedOut) {
            error = QStringLiteral("the sound server does not answer");
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
}

bool PulseOutput::connect(QString& error) {
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_loop = pa_threaded_mainloop_new();
    if (m_wakeFd < 0 || !m_loop) {
        error = QStringLiteral("out of resources");
        return false;
    }
    pa_threaded_mainloop_set_name(m_loop, "piano-audio");
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Piano");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "piano");
    m_context = pa_context_new_with_proplist(api, "Piano", props);
    pa_proplist_free(props);
    if (!m_context) {
        error = QStringLiteral("out of resources");
        return false;
    }
    pa_context_set_state_callback(m_context, &Callbacks::contextState, this);
    // Never start a server of our own: without one the piano stays silent.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        return false;
    }

    lock();
    bool ok = pa_threaded_mainloop_start(m_loop) >= 0;
    pa_time_event* timeout =
        ok ? pa_context_rttime_new(m_context, pa_rtclock_now() + kOpenTimeout, &Callbacks::timeout, this) : nullptr;
    ok = ok && waitUntil([](PulseOutput& o) { return pa_context_get_state(o.m_context) == PA_CONTEXT_READY; }, error);
    if (ok) {
        const pa_sample_spec format{PA_SAMPLE_S16NE, PcmFormat::kRate, PcmFormat::kChannels};
        m_stream = pa_stream_new(m_context, "Notes", &format, nullptr);
        ok = m_stream != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(m_stream, &Callbacks::streamState, this);
        pa_stream_set_write_callback(m_stream, &Callbacks::write, this);
        pa_stream_set_underflow_callback(m_stream, &Callbacks::underflow, this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(m_queue * kFrameBytes);
        // Play whatever is there: the output itself makes sure a note is written before
        // the stream runs, and a stream that ran dry goes on in step with the clock.
        attr.prebuf = 0;
        // The server mixes the margin ahead of what is heard (early requests make the
        // sink's latency the request size) and asks for more each time that much has
        // been played.
        attr.minreq = std::uint32_t(m_margin * kFrameBytes);
        attr.fragsize = std::uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
        ok = pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) >= 0;
        if (!ok) error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
    }
    ok = ok && waitUntil([](PulseOutput& o) { return pa_stream_get_state(o.m_stream) == PA_STREAM_READY; }, error);
    if (timeout) api->time_free(timeout);
    if (ok) {
        m_wakeEvent = api->io_new(api, m_wakeFd, PA_IO_EVENT_INPUT, &Callbacks::wake, this);
        // A corked stream starts on the silence it holds, like one that was corked after
        // playing (see resume).
        fill(0);
        m_state = State::Corked;
        m_resumeAt = 0;
        publishClock(0, false);
        ok = m_state != State::Failed;
    }
    unlock();
    return ok;
}

PulseOutput::~PulseOutput() {
    if (m_loop) {
        lock();
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        if (m_wakeEvent) api->io_free(m_wakeEvent);
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        unlock();
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    if (m_wakeFd >= 0) close(m_wakeFd);
}

void PulseOutput::lock() { pa_threaded_mainloop_lock(m_loop); }

void PulseOutput::unlock() { pa_threaded_mainloop_unlock(m_loop); }

void PulseOutput::wake() {
    const std::uint64_t one = 1;
    // A full counter still wakes the thread; nothing to do about a failed write.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

std::int64_t PulseOutput::exactLeadFrames() const {
    // The command is taken up at what the server has mixed ahead of the listener (the
    // margin); the note must lie kExactAheadFrames beyond that; 10 ms more cover the
    // thread's wake-up on a busy machine.
    return m_margin + kExactAheadFrames + PcmFormat::kRate / 100;
}

std::int64_t PulseOutput::heardFrame() const {
    const auto c = m_clock.load();
    std::int64_t frame = c[0];
    if (c[2]) frame += (nowNs() - c[1]) * PcmFormat::kRate / 1000000000;
    frame = std::min(frame, c[3]);
    std::int64_t last = m_lastHeard.load(std::memory_order_relaxed);
    while (frame > last && !m_lastHeard.compare_exchange_weak(last, frame, std::memory_order_relaxed)) {
    }
    return std::max(frame, last);
}

// --- the stream's thread ------------------------------------------------------------------

void PulseOutput::Callbacks::contextState(pa_context*, void* self) { pa_threaded_mainloop_signal(from(self)->m_loop, 0); }

void PulseOutput::Callbacks::streamState(pa_stream* s, void* self) {
    PulseOutput* o = from(self);
    if (pa_stream_get_state(s) == PA_STREAM_FAILED && o->m_state != State::Failed && o->m_wakeEvent)
        o->fail("the sound server closed the stream");
    pa_threaded_mainloop_signal(o->m_loop, 0);
}

void PulseOutput::Callbacks::write(pa_stream*, std::size_t, void* self) { from(self)->service(); }

void PulseOutput::Callbacks::underflow(pa_stream*, void* self) {
    from(self)->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

void PulseOutput::Callbacks::wake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
    from(self)->service();
}

void PulseOutput::Callbacks::timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    from(self)->m_timedOut = true;
    pa_threaded_mainloop_signal(from(self)->m_loop, 0);
}

void PulseOutput::fail(const char* what) {
    m_state = State::Failed;
    publishClock(heardFrame(), false);
    qWarning().noquote() << QStringLiteral("audio: %1; notes stay silent").arg(QString::fromUtf8(what));
}

void PulseOutput::service() {
    switch (m_state) {
        case State::Failed:
            return;
        case State::Corking:
            if (m_mixer.hasRequests()) m_resumeWanted = true;
            return;
        case State::Corked:
            if (m_mixer.hasRequests()) resume();
            return;
        case State::Running:
            break;
    }
    // Until the server has said where the last note landed, nothing more is written: the
    // queue is long enough to wait for the answer.
    if (m_landing) return;
    const std::int64_t heard = playPosition();
    if (m_mixer.hasRequests() && rewrite(heard)) return;
    fill(heard);
    if (!m_mixer.hasRequests() && heard - m_mixer.quietFrom() >= kIdleFrames) cork();
    else publishClock(heard, true);
}

std::int64_t PulseOutput::playPosition() {
    const std::int64_t now = nowNs();
    if (now - m_timingAskedNs >= kTimingEveryNs) {
        m_timingAskedNs = now;
        if (pa_operation* op = pa_stream_update_timing_info(m_stream, &Callbacks::timed, this)) pa_operation_unref(op);
    }
    // Where the server stood at its last report, moved on by the time since, while it
    // plays. (libpulse's own interpolation was seen to jump to nonsense after a cork and
    // an uncork, and its time never goes back once it has.) Never past the end of what was
    // written: a server that stopped answering has not played on meanwhile.
    std::int64_t position = m_reported.frame;
    if (m_reported.playing && m_state == State::Running)
        position += (now - m_reported.atNs) * PcmFormat::kRate / 1000000000;
    m_position = std::max(m_position, std::min(position, m_writtenEnd));
    return m_position;
}

void PulseOutput::timed() {
    const pa_timing_info* t = pa_stream_get_timing_info(m_stream);
    if (!t || t->read_index_corrupt) return;
    // The frame being heard: the read pointer less what the server has mixed ahead of it.
    m_reported.frame = t->read_index / kFrameBytes - std::int64_t(t->sink_usec) * PcmFormat::kRate / 1000000;
    m_reported.atNs = nowNs();
    m_reported.playing = t->playing;
}

std::int64_t PulseOutput::serverAhead() const {
    // How far the server's read pointer runs ahead of what is heard: the audio the sink
    // has mixed already.
    const pa_timing_info* t = pa_stream_get_timing_info(m_stream);
    return t ? std::int64_t(t->sink_usec) * PcmFormat::kRate / 1000000 : 0;
}

bool PulseOutput::rewrite(std::int64_t heard) {
    // The earliest frame the server has not taken yet, as far as can be told here.
    const std::int64_t next = heard + serverAhead();
    const std::int64_t changed = m_mixer.takeRequests(next);
    const std::int64_t end = m_mixer.clock();
    if (changed >= end) return false;  // only what is still to be written changed
    m_mixer.seek(changed);
    if (changed - next >= kExactAheadFrames) {
        // Far enough ahead of the server to land exactly: back from the end of the queue.
        write(end - changed, PA_SEEK_RELATIVE, (changed - end) * kFrameBytes);
        return false;
    }
    // A note to start as soon as it can: placed relative to wherever the server's read
    // pointer is when the audio arrives, so a server that is slow to take it delays the
    // note instead of cutting off its beginning. Written well past the old end, so nothing
    // of the old queue is left behind it, whatever the exact landing.
    const std::int64_t frames = std::max(end - changed + kLandingSlackFrames, heard + m_queue - changed);
    write(frames, PA_SEEK_RELATIVE_ON_READ, (changed - next) * kFrameBytes);
    if (m_state == State::Failed) return true;
    m_landingFrom = changed;
    m_landingFrames = frames;
    if (pa_operation* op = pa_stream_update_timing_info(m_stream, &Callbacks::landed, this)) {
        pa_operation_unref(op);
        m_landing = true;
    }
    publishClock(heard, true);
    return true;
}

void PulseOutput::landed() {
    m_landing = false;
    timed();
    const pa_timing_info* t = pa_stream_get_timing_info(m_stream);
    if (t && !t->write_index_corrupt) {
        // The server's write index now ends the audio just written: its first frame is
        // where the mixer's frame m_landingFrom landed, this many frames off the reckoning.
        const std::int64_t off = t->write_index / kFrameBytes - m_landingFrames - m_landingFrom;
        if (off != 0) {
            // The struck note starts where it landed; the clock, and the scheduled notes on
            // it, stay where they were. What was written from the note on still has those
            // notes off by as much: written again in place, from as early as leaves the
            // server room to take it.
            m_mixer.moveTaken(off);
            m_writtenEnd += off;
            const std::int64_t from = std::max(playPosition() + serverAhead() + kExactAheadFrames, m_mixer.committed());
            if (from < m_writtenEnd) {
                m_mixer.seek(from);
                write(m_writtenEnd - from, PA_SEEK_RELATIVE, (from - m_writtenEnd) * kFrameBytes);
            }
        }
    }
    service();
}

void PulseOutput::write(std::int64_t frames, int seekMode, std::int64_t offset) {
    auto seek = pa_seek_mode_t(seekMode);
    while (frames > 0 && m_state != State::Failed) {
        std::size_t bytes = std::size_t(frames) * kFrameBytes;
        void* data = nullptr;
        if (pa_stream_begin_write(m_stream, &data, &bytes) < 0 || !data) {
            fail("the sound server refused audio");
            return;
        }
        const int n = int(std::min<std::size_t>(bytes / kFrameBytes, std::size_t(frames)));
        m_mixer.renderAhead(static_cast<std::int16_t*>(data), n);
        if (pa_stream_write(m_stream, data, std::size_t(n) * kFrameBytes, nullptr, offset, seek) < 0) {
            fail("the sound server refused audio");
            return;
        }
        // The rest follows on.
        seek = PA_SEEK_RELATIVE;
        offset = 0;
        frames -= n;
    }
    m_writtenEnd = m_mixer.clock();
}

void PulseOutput::fill(std::int64_t heard) {
    write(heard + m_queue - m_mixer.clock(), PA_SEEK_RELATIVE, 0);
}

void PulseOutput::cork() {
    m_state = State::Corking;
    publishClock(playPosition(), false);
    if (pa_operation* op = pa_stream_cork(m_stream, 1, &Callbacks::corked, this)) pa_operation_unref(op);
}

void PulseOutput::Callbacks::corked(pa_stream* s, int, void* self) {
    // Where the corked stream stands: the server's read index, fresh.
    if (pa_operation* op = pa_stream_update_timing_info(s, &Callbacks::corkedTiming, self)) pa_operation_unref(op);
}

void PulseOutput::Callbacks::corkedTiming(pa_stream*, int, void* self) { from(self)->corked(); }

void PulseOutput::Callbacks::landed(pa_stream*, int, void* self) { from(self)->landed(); }

void PulseOutput::Callbacks::timed(pa_stream*, int, void* self) { from(self)->timed(); }

void PulseOutput::corked() {
    if (m_state != State::Corking) return;
    timed();
    const pa_timing_info* t = pa_stream_get_timing_info(m_stream);
    // The next frame the server takes, in the mixer's frames: the clock stands there while
    // the stream is corked. What lies between it and the end of the queue is the silence
    // written while the notes died away; it plays on when the stream resumes, unless a
    // note is written over it.
    const std::int64_t at = t && !t->read_index_corrupt ? t->read_index / kFrameBytes : m_writtenEnd;
    m_resumeAt = std::min(at, m_writtenEnd);
    m_state = State::Corked;
    publishClock(m_resumeAt, false);
    if (m_resumeWanted || m_mixer.hasRequests()) resume();
}

void PulseOutput::resume() {
    m_resumeWanted = false;
    // The stream goes on with the silence queued when it was corked, in step with the
    // mixer's clock; the note is then written over it like any other, relative to the read
    // pointer. (Audio written before the uncork would lose its first milliseconds: the
    // server rewinds the sink on uncorking without giving back what it had taken.)
    if (pa_operation* op = pa_stream_cork(m_stream, 0, nullptr, nullptr)) pa_operation_unref(op);
    m_state = State::Running;
    m_timingAskedNs = 0;
    service();
}

void PulseOutput::publishClock(std::int64_t heard, bool running) {
    m_clock.store({heard, nowNs(), running ? 1 : 0, std::max(m_writtenEnd, heard)});
}
