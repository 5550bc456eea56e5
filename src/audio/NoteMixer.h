#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

#include "audio/SeqLock.h"
#include "audio/SpscRing.h"

// The audio side of the player: renders notes cut from the loaded recording onto the
// audio clock. The audio clock counts the frames the mixer has rendered since it was
// made (44,100 a second); every note is a stretch of the recording placed at a frame of
// that clock, so where a note falls in the output is decided here, to the frame, and
// never by when a thread happened to run.
//
// Two ways in, both from the UI thread and neither ever waits for the audio thread:
// - Now: requestPlay and requestStop store one atomic word; the audio thread takes up the
//   latest request at the frame it chooses (the start of the next buffer when pulled by
//   hand, just ahead of what is being heard for an output that keeps a queue).
// - On the clock: schedule and cancelScheduled go through a fixed-size ring of commands.
//
// The piano plays one note at a time: a note, struck or scheduled, cuts the one sounding
// before it at its own first frame. A cut or a stop never clicks: the note that gives way
// fades out linearly over fadeFrames frames while the new one starts at full level.
//
// An output that keeps audio queued ahead of the listener may render a stretch again
// (takeRequests, seek, renderAhead): notes are held as (clock frame, recording frame,
// cut frame), so any stretch renders again exactly as long as it begins at or after
// committed(). render, renderAhead and the rest of the audio thread's side never lock,
// allocate or do I/O.
class NoteMixer {
public:
    // About 5 ms at 44.1 kHz: long enough to remove the click of a cut (which reaches
    // 20 dB above the note), short enough to be heard as a clean stop.
    static constexpr int kDefaultFadeFrames = 220;
    static constexpr int kChannels = 2;
    // Notes held at once, sounding or scheduled; and scheduling commands in flight.
    static constexpr int kMaxNotes = 1024;
    static constexpr int kCommandCapacity = 1024;
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    explicit NoteMixer(int fadeFrames = kDefaultFadeFrames);

    // The recording render reads from: interleaved stereo, frames long. The mixer does not
    // own it. Must not run at the same time as the audio thread's side (the output is
    // locked, or there is none); drops every note, sounding or scheduled, and every
    // request. The audio clock goes on.
    void setMedia(const std::int16_t* samples, std::int64_t frames);
    std::int64_t mediaFrames() const { return m_frames; }

    // --- UI thread: notes now ----------------------------------------------------------
    // Play from recording frame on (a frame at or past the end plays nothing) at gain
    // times the recording's level (clamped to 0..1); cuts what sounds. Only the latest
    // request before the audio thread takes them up counts.
    void requestPlay(std::int64_t frame, float gain = 1.0f);
    // Fade out what sounds now. Scheduled notes that have not started stay scheduled.
    void requestStop();
    // True from requestPlay until a stop, a later note, or the end of the media, as far
    // as the mixer has rendered.
    bool playing() const;
    // The recording frame the latest play request has reached at audio clock frame clock
    // (its start frame until the audio thread has taken it up).
    std::int64_t playheadAt(std::int64_t clock) const;
    // ... at the frame the mixer renders next.
    std::int64_t playhead() const { return playheadAt(renderedFrames()); }
    // Monotonic time (CLOCK_MONOTONIC, ns) at which the audio thread last took up a play
    // request, i.e. rendered the first frame of a struck note; 0 before the first. For the
    // latency benchmark.
    std::int64_t lastStartNs() const { return m_lastStartNs.load(std::memory_order_acquire); }

    // --- UI thread: notes on the audio clock ---------------------------------------------
    // Plays recording frames [from, from + length) starting at audio clock frame start,
    // then fades out (a later note, struck or scheduled, cuts it sooner). A start the
    // audio thread can no longer reach when it takes the command up starts at once, whole.
    // False when the command ring is full (nothing was scheduled).
    bool schedule(std::int64_t start, std::int64_t from, std::int64_t length);
    // Drops every scheduled note starting at fromFrame or later that has not started by the
    // frame at which the audio thread takes this up; a scheduled note already sounding
    // plays on.
    bool cancelScheduled(std::int64_t fromFrame = 0);
    // The audio clock as rendered: the frame the next render writes.
    std::int64_t renderedFrames() const { return m_rendered.load(std::memory_order_acquire); }
    // Scheduled notes that were dropped because kMaxNotes were held already (a struck
    // note always sounds: the scheduled note furthest ahead makes room for it).
    std::int64_t droppedNotes() const { return m_dropped.load(std::memory_order_relaxed); }

    // --- audio thread --------------------------------------------------------------------
    // Takes up waiting requests at the clock frame the buffer starts at, then renders
    // frames frames from there.
    void render(std::int16_t* out, int frames) noexcept;

    // For an output that keeps a queue: takes up every waiting request as of clock frame
    // at (at least committed(), at most clock()): a struck note starts there, a stop cuts
    // there, a cancel drops the scheduled notes starting there or later. Answers the
    // earliest frame whose sound changed (kNever when none did).
    std::int64_t takeRequests(std::int64_t at) noexcept;
    // The next renderAhead starts at frame, never before committed(): back to render a
    // stretch again, or ahead to skip one that was never rendered.
    void seek(std::int64_t frame) noexcept;
    // What the latest takeRequests placed at its frame (a struck note, a stop, a late
    // scheduled note) turned out to sound by frames later (earlier when negative): an
    // output that writes a new note wherever its server reads next learns where only
    // afterwards. Moves those, and the clock with everything rendered since, by frames;
    // scheduled notes keep their frames, so a struck key never shifts a melody.
    void moveTaken(std::int64_t frames) noexcept;
    // Renders frames frames from clock() on without taking up requests.
    void renderAhead(std::int16_t* out, int frames) noexcept;
    // The frame the next render starts at.
    std::int64_t clock() const noexcept { return m_clock; }
    // The earliest frame seek may go back to: requests were taken up there.
    std::int64_t committed() const noexcept { return m_committed; }
    // The first frame from which no note sounds or is scheduled to.
    std::int64_t quietFrom() const noexcept;
    // A request waits to be taken up.
    bool hasRequests() const noexcept;

private:
    struct Voice {
        std::int64_t start = 0;   // clock frame of its first frame
        std::int64_t source = 0;  // recording frame played at start
        std::int64_t cut = kNever;  // clock frame its fade begins
        std::uint64_t id = 0;     // arrival order: of two equal starts the later cuts the other
        std::int32_t gain = kUnityGain;
        bool scheduled = false;
        // Placed by the latest takeRequests at its frame: its start, its cut.
        bool startTaken = false, cutTaken = false;
    };
    struct Command {
        std::int64_t start = 0, from = 0, length = 0;
        bool cancel = false;
    };
    // A request word: generation (bits 33..63) | play flag (bit 32) | frame (bits 0..31).
    static constexpr std::uint64_t kPlayBit = std::uint64_t(1) << 32;
    static constexpr int kMaxOverlap = 5;  // a note and four fading out
    // A note's gain in 1/32768ths: full level scales each sample exactly by one.
    static constexpr std::int32_t kUnityGain = 1 << 15;
    static constexpr int kChunk = 256;

    void post(bool play, std::int64_t frame);
    std::int64_t takeWord(std::uint64_t request, std::int64_t at) noexcept;
    std::uint64_t insert(const Voice& v) noexcept;  // its id; 0 when the table is full
    std::int64_t cutAll(std::int64_t at) noexcept;
    std::int64_t cancelFrom(std::int64_t at) noexcept;
    // Where voice i's fade begins and where it falls silent, given the voices after it.
    std::int64_t cutOf(int i) const noexcept;
    std::int64_t endOf(int i) const noexcept;
    void retire() noexcept;
    void mix(std::int16_t* out, int frames) noexcept;
    void publish() noexcept;

    const int m_fadeFrames;
    const std::int16_t* m_samples = nullptr;
    std::int64_t m_frames = 0;

    // Written by the UI thread.
    std::atomic<std::uint64_t> m_request{0};
    // The gain of the latest play request, stored before its word. Read after the word, it
    // may already be that of a newer request, which cuts the note at the next take-up.
    std::atomic<std::int32_t> m_requestGain{kUnityGain};
    std::uint64_t m_generation = 0;  // UI thread only
    SpscRing<Command, kCommandCapacity> m_commands;

    // The audio thread's own.
    std::uint64_t m_taken = 0;  // generation of the request last taken up
    std::int64_t m_clock = 0;
    std::int64_t m_committed = 0;
    std::int64_t m_quietEnd = 0;  // where the last retired note fell silent
    std::uint64_t m_nextId = 1;
    std::uint64_t m_liveId = 0;  // the note of the latest play request; 0 for none
    std::array<Voice, kMaxNotes> m_voices{};
    int m_count = 0;
    std::array<std::int32_t, kChunk * kChannels> m_mix{};

    // Published by the audio thread.
    // The latest taken request: generation, start frame, recording frame at start, end
    // frame (where it stops sounding as things stand; start for a stop).
    SeqLock<4> m_live;
    std::atomic<std::int64_t> m_rendered{0};
    std::atomic<std::int64_t> m_lastStartNs{0};
    std::atomic<std::int64_t> m_dropped{0};
};
