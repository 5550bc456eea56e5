/*
 * Mixes notes cut from a shared recording onto a frame-counted audio clock. The UI thread posts
 * requests, and the audio thread takes them up at a frame it chooses. Play and stop travel in one
 * atomic word tagged with a 31-bit generation, and scheduled notes travel through a
 * single-producer ring. takeRequests drains both, inserts voices into a table kept sorted by
 * start, and retires voices that fell silent. mix walks that table in chunks, deriving each
 * voice's cut and end from the voices after it. publish then exposes the rendered frame and the
 * live note through an atomic and a seqlock, for the UI thread's playhead.
 */
#include "audio/NoteMixer.h"

#include <time.h>

#include <algorithm>

namespace {

// Masking the generation to 31 bits means that, shifted left by 33, it fills bits 33..63 exactly;
// after 2^31 posts the count wraps back to 0.
constexpr std::uint64_t kGenerationMask = (std::uint64_t(1) << 31) - 1;

// Nanoseconds on the monotonic clock for lastStartNs: 3 s and 5 ns give 3000000005.
std::int64_t monotonicNs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

// A fade of at least one frame keeps the division in mix defined.
NoteMixer::NoteMixer(int fadeFrames) : m_fadeFrames(std::max(1, fadeFrames)) {}

void NoteMixer::setMedia(const std::int16_t* samples, std::int64_t frames) {
    m_samples = frames > 0 ? samples : nullptr;
    // Capped at UINT32_MAX because a request word carries the frame in only 32 bits.
    m_frames = m_samples ? std::min<std::int64_t>(frames, std::int64_t(UINT32_MAX)) : 0;
    // Whatever was asked of the old media is void: the new one starts silent. The audio
    // thread is held off, so the ring may be emptied from this side.
    m_count = 0;
    while (m_commands.pop()) {
    }
    // The stop gives the UI thread a fresh generation. Marking that generation as already taken
    // means the audio thread never acts on it.
    post(false, 0);
    m_taken = m_generation;
    m_liveId = 0;
    m_quietEnd = m_clock;
    // The live record shows the new generation stopped at the current clock, so playing() is false
    // and playheadAt answers 0.
    m_live.store({std::int64_t(m_taken), m_clock, 0, m_clock});
}

// --- UI thread ----------------------------------------------------------------------------

void NoteMixer::post(bool play, std::int64_t frame) {
    m_generation = (m_generation + 1) & kGenerationMask;
    const std::uint64_t word =
        (m_generation << 33) | (play ? kPlayBit : 0) | std::uint64_t(std::uint32_t(frame));
    // The release store pairs with the acquire loads on the audio thread, so the gain stored
    // before this word is visible there.
    m_request.store(word, std::memory_order_release);
}

void NoteMixer::requestPlay(std::int64_t frame, float gain) {
    // NaN clamps to silence rather than to whatever the conversion makes of it.
    const float g = gain >= 0.0f ? std::min(gain, 1.0f) : 0.0f;
    // 0.5 gives 16384 and 1.0 gives kUnityGain, 32768; adding 0.5 rounds to the nearest step.
    m_requestGain.store(std::int32_t(g * float(kUnityGain) + 0.5f), std::memory_order_relaxed);
    post(true, std::clamp<std::int64_t>(frame, 0, m_frames));
}

void NoteMixer::requestStop() { post(false, 0); }

// False once a stop was posted. Otherwise it is true until the audio thread takes the word up, and
// afterwards only while the rendered clock is before the note's published end.
bool NoteMixer::playing() const {
    if (!(m_request.load(std::memory_order_relaxed) & kPlayBit)) return false;
    const auto live = m_live.load();
    if (std::uint64_t(live[0]) != m_generation) return true;  // not taken up yet
    return renderedFrames() < live[3];
}

// Before take-up, answers the requested frame from the word's low bits. After take-up it is the
// source plus the clock frames since start, held within the note's length. Example: with start
// 1000, source 5000 and end 1500, a clock of 1200 gives 5200 and a clock of 2000 gives 5500.
std::int64_t NoteMixer::playheadAt(std::int64_t clock) const {
    const auto live = m_live.load();
    if (std::uint64_t(live[0]) != m_generation)
        return std::int64_t(m_request.load(std::memory_order_relaxed) & 0xFFFFFFFFu);
    return live[2] + std::clamp<std::int64_t>(clock - live[1], 0, live[3] - live[1]);
}

bool NoteMixer::schedule(std::int64_t start, std::int64_t from, std::int64_t length) {
    // A negative length becomes 0, and takeRequests drops such a command; push answers false when
    // the ring is full.
    return m_commands.push({start, std::clamp<std::int64_t>(from, 0, m_frames), std::max<std::int64_t>(length, 0), false});
}

bool NoteMixer::cancelScheduled(std::int64_t fromFrame) { return m_commands.push({fromFrame, 0, 0, true}); }

// --- audio thread -------------------------------------------------------------------------

bool NoteMixer::hasRequests() const noexcept {
    // A request waits when the word's generation differs from the last one taken, or when commands
    // are queued.
    return (m_request.load(std::memory_order_acquire) >> 33) != m_taken || !m_commands.empty();
}

std::int64_t NoteMixer::takeRequests(std::int64_t at) noexcept {
    // at is held between committed and clock, so a take-up never reaches into frames that can no
    // longer be rendered again.
    at = std::clamp(at, m_committed, m_clock);
    m_committed = at;
    // The taken marks name only what this take-up places, so a following moveTaken shifts just
    // those voices.
    for (int i = 0; i < m_count; ++i) m_voices[std::size_t(i)].startTaken = m_voices[std::size_t(i)].cutTaken = false;
    std::int64_t changed = kNever;
    const std::uint64_t request = m_request.load(std::memory_order_acquire);
    // The word is handled before the commands; changed keeps the earliest frame any of them
    // altered.
    if ((request >> 33) != m_taken) changed = takeWord(request, at);
    while (const auto c = m_commands.pop()) {
        if (c->cancel) {
            // A cancel never reaches before at, so scheduled notes that have already begun keep
            // sounding.
            changed = std::min(changed, cancelFrom(std::max(at, c->start)));
        } else if (c->length > 0 && c->from < m_frames) {
            Voice v;
            v.start = std::max(c->start, at);
            v.source = c->from;
            v.cut = v.start + c->length;
            v.scheduled = true;
            v.startTaken = v.cutTaken = v.start == at;  // late: it starts where the others do
            if (insert(v)) changed = std::min(changed, v.start);
        }
    }
    retire();
    publish();
    return changed;
}

// A stop cuts every voice started by at and publishes a live note of zero length. A play publishes
// its start, then inserts an uncut voice at at, which the next voice in the table will cut. A
// frame past the end is published but sounds nothing.
std::int64_t NoteMixer::takeWord(std::uint64_t request, std::int64_t at) noexcept {
    m_taken = request >> 33;
    std::int64_t changed = kNever;
    if (!(request & kPlayBit)) {
        changed = cutAll(at);
        m_liveId = 0;
        m_live.store({std::int64_t(m_taken), at, 0, at});
        return changed;
    }
    const auto frame = std::int64_t(request & 0xFFFFFFFFu);
    m_liveId = 0;
    m_live.store({std::int64_t(m_taken), at, frame, at});
    if (frame >= m_frames) return changed;
    Voice v;
    v.start = at;
    v.source = frame;
    v.startTaken = true;
    v.gain = m_requestGain.load(std::memory_order_relaxed);
    // m_liveId stays 0 when insert refuses the voice, so publish leaves the record just stored.
    m_liveId = insert(v);
    if (m_liveId) {
        changed = at;
        m_lastStartNs.store(monotonicNs(), std::memory_order_release);
    }
    return changed;
}

std::uint64_t NoteMixer::insert(const Voice& voice) noexcept {
    // With a full table, retire runs first. If the table is still full, a scheduled voice is
    // refused. A struck voice replaces the last entry only when that entry, the one starting
    // furthest ahead, is scheduled.
    if (m_count == kMaxNotes) {
        retire();
        if (m_count == kMaxNotes) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            // A struck key always sounds: the scheduled note furthest ahead makes room.
            if (voice.scheduled || !m_voices[std::size_t(m_count - 1)].scheduled) return 0;
            --m_count;
        }
    }
    Voice v = voice;
    v.id = m_nextId++;
    // After every note with the same start: of two equal starts the later one wins.
    auto* end = m_voices.begin() + m_count;
    // upper_bound keeps the table sorted by start, with equal starts in arrival order; cutOf
    // relies on this, because each voice is cut by the entry after it.
    auto* at = std::upper_bound(m_voices.begin(), end, v.start,
                                [](std::int64_t s, const Voice& x) { return s < x.start; });
    std::move_backward(at, end, end + 1);
    *at = v;
    ++m_count;
    return v.id;
}

// Only voices begun by at are cut, and voices scheduled later are left alone. changed reports at
// when any cut voice still sounded past at.
std::int64_t NoteMixer::cutAll(std::int64_t at) noexcept {
    std::int64_t changed = kNever;
    for (int i = 0; i < m_count && m_voices[std::size_t(i)].start <= at; ++i) {
        Voice& v = m_voices[std::size_t(i)];
        if (endOf(i) > at) changed = at;
        if (v.cut > at) {
            v.cut = at;
            v.cutTaken = true;
        }
    }
    return changed;
}

// Compacts the table in place, keeping its order. Scheduled voices starting at or after at are
// dropped, and the earliest dropped start is returned.
std::int64_t NoteMixer::cancelFrom(std::int64_t at) noexcept {
    std::int64_t changed = kNever;
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        const Voice& v = m_voices[std::size_t(i)];
        if (v.scheduled && v.start >= at) {
            changed = std::min(changed, v.start);
            continue;
        }
        m_voices[std::size_t(kept++)] = v;
    }
    m_count = kept;
    return changed;
}

// The fade begins at the voice's own cut or at the next voice's start, whichever comes first.
std::int64_t NoteMixer::cutOf(int i) const noexcept {
    const Voice& v = m_voices[std::size_t(i)];
    return i + 1 < m_count ? std::min(v.cut, m_voices[std::size_t(i + 1)].start) : v.cut;
}

// Example with a fade of 220: start 0, source 0, media of 100000 frames and the next start at 1000
// give a cut of 1000 and an end of min(100000, 1220) = 1220.
std::int64_t NoteMixer::endOf(int i) const noexcept {
    const Voice& v = m_voices[std::size_t(i)];
    const std::int64_t cut = cutOf(i);
    if (cut <= v.start) return v.start;  // cut before it began: never sounds
    std::int64_t end = v.start + (m_frames - v.source);
    if (cut != kNever) end = std::min(end, cut + m_fadeFrames);
    // Rapid notes: the oldest of the fading ones gives way rather than pile up.
    if (i + kMaxOverlap < m_count) end = std::min(end, m_voices[std::size_t(i + kMaxOverlap)].start);
    return std::max(end, v.start);
}

void NoteMixer::retire() noexcept {
    // A note that fell silent before the committed frame can never sound again: no
    // seek goes back that far and nothing before it can still be cancelled.
    int gone = 0;
    // Voices retire only from the front, in order; a front voice that still sounds stops the scan,
    // even if later ones are already silent.
    while (gone < m_count && endOf(gone) < m_committed) {
        // m_quietEnd keeps quietFrom right after the voices that set it are gone.
        m_quietEnd = std::max(m_quietEnd, endOf(gone));
        ++gone;
    }
    if (gone == 0) return;
    std::move(m_voices.begin() + gone, m_voices.begin() + m_count, m_voices.begin());
    m_count -= gone;
}

// The largest end among the held voices and the retired ones; an uncut voice ends where the media
// runs out.
std::int64_t NoteMixer::quietFrom() const noexcept {
    std::int64_t quiet = m_quietEnd;
    for (int i = 0; i < m_count; ++i) quiet = std::max(quiet, endOf(i));
    return quiet;
}

void NoteMixer::seek(std::int64_t frame) noexcept {
    // Never before committed; m_rendered follows, so renderedFrames reports the new position.
    m_clock = std::max(frame, m_committed);
    m_rendered.store(m_clock, std::memory_order_release);
}

void NoteMixer::moveTaken(std::int64_t frames) noexcept {
    for (int i = 0; i < m_count; ++i) {
        Voice& v = m_voices[std::size_t(i)];
        // Only voices marked by the latest takeRequests move; scheduled voices placed earlier keep
        // their frames.
        if (v.startTaken) v.start += frames;
        // A cut of kNever stays kNever, since adding to it would overflow.
        if (v.cutTaken && v.cut != kNever) v.cut += frames;
    }
    // Back in order of start; the moved notes are few and move little.
    for (int i = 1; i < m_count; ++i)
        for (int j = i; j > 0 && m_voices[std::size_t(j)].start < m_voices[std::size_t(j - 1)].start; --j)
            std::swap(m_voices[std::size_t(j)], m_voices[std::size_t(j - 1)]);
    // committed and clock move with the taken notes, so a later seek back lands on the shifted
    // timeline.
    m_committed += frames;
    m_clock += frames;
    publish();
}

void NoteMixer::render(std::int16_t* out, int frames) noexcept {
    // A plain render takes requests up at the frame it is about to write.
    takeRequests(m_clock);
    renderAhead(out, frames);
}

void NoteMixer::renderAhead(std::int16_t* out, int frames) noexcept {
    // Output is mixed in kChunk-frame pieces because m_mix holds only one chunk.
    for (int done = 0; done < frames; done += kChunk) {
        const int n = std::min(kChunk, frames - done);
        mix(out + std::ptrdiff_t(done) * kChannels, n);
        m_clock += n;
    }
    publish();
}

void NoteMixer::mix(std::int16_t* out, int frames) noexcept {
    const std::int64_t from = m_clock, to = m_clock + frames;
    std::fill(m_mix.begin(), m_mix.begin() + std::ptrdiff_t(frames) * kChannels, 0);
    // Voices are sorted by start, so the scan stops at the first voice that begins after this
    // chunk.
    for (int i = 0; i < m_count && m_voices[std::size_t(i)].start < to; ++i) {
        const Voice& v = m_voices[std::size_t(i)];
        const std::int64_t cut = cutOf(i);
        const std::int64_t a = std::max(from, v.start), b = std::min(to, endOf(i));
        for (std::int64_t t = a; t < b; ++t) {
            // t stays below endOf(i), which never passes start + (m_frames - source), so the index
            // stays inside the media.
            const std::int16_t* s = m_samples + (v.source + (t - v.start)) * kChannels;
            std::int32_t* m = &m_mix[std::size_t(t - from) * kChannels];
            if (t < cut) {
                // (s * gain) >> 15 leaves the sample unchanged at kUnityGain, 32768.
                for (int c = 0; c < kChannels; ++c) m[c] += (s[c] * v.gain) >> 15;
            } else {
                // Gains (F-1)/F down to 0/F: the fade ends at exact silence after F frames.
                const std::int64_t gain = m_fadeFrames - 1 - (t - cut);
                for (int c = 0; c < kChannels; ++c)
                    m[c] += std::int32_t(((s[c] * v.gain) >> 15) * gain / m_fadeFrames);
            }
        }
    }
    // Overlapping voices are summed in 32 bits and clamped to the 16-bit range only here.
    for (int i = 0; i < frames * kChannels; ++i)
        out[i] = std::int16_t(std::clamp<std::int32_t>(m_mix[std::size_t(i)], INT16_MIN, INT16_MAX));
}

// Searches the started voices for the live id and republishes its start, source and end. If that
// voice has retired, the record stored earlier stands.
void NoteMixer::publish() noexcept {
    m_rendered.store(m_clock, std::memory_order_release);
    if (m_liveId == 0) return;
    for (int i = 0; i < m_count && m_voices[std::size_t(i)].start <= m_clock; ++i) {
        const Voice& v = m_voices[std::size_t(i)];
        if (v.id == m_liveId) {
            m_live.store({std::int64_t(m_taken), v.start, v.source, endOf(i)});
            return;
        }
    }
}
