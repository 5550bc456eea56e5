#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The audio side of the player: renders the loaded recording from the requested frame on.
// The UI thread asks with requestPlay and requestStop, which only store one atomic word;
// render, the body of the audio callback, picks up the latest request at the start of
// each buffer. render never locks, allocates or does I/O, so the output never waits on
// the UI.
//
// A cut never clicks: when a request replaces a sounding note (another note or a stop),
// the old note is not dropped but fades out linearly over fadeFrames frames while the new
// note starts at once at full level, so a note still starts on the very next buffer.
class NoteMixer {
public:
    // About 5 ms at 44.1 kHz: long enough to remove the click of a cut (which reaches
    // 20 dB above the note), short enough to be heard as a clean stop.
    static constexpr int kDefaultFadeFrames = 220;
    static constexpr int kChannels = 2;

    explicit NoteMixer(int fadeFrames = kDefaultFadeFrames);

    // The recording render reads from: interleaved stereo, frames long. The mixer does not
    // own it. Must not run at the same time as render (the device is locked, or there is
    // none); drops every sounding note and pending request.
    void setMedia(const std::int16_t* samples, std::int64_t frames);
    std::int64_t mediaFrames() const { return m_frames; }

    // --- UI thread ---------------------------------------------------------------------
    // Play from frame on (a frame at or past the end plays nothing); cuts what sounds.
    void requestPlay(std::int64_t frame);
    // Fade out what sounds.
    void requestStop();
    // True from requestPlay until a stop or until render has played the media to its end.
    bool playing() const;
    // The next frame render will play for the latest play request (the request's frame
    // until render has taken it up).
    std::int64_t playhead() const;
    // Monotonic time (CLOCK_MONOTONIC, ns) at which render last took up a play request,
    // i.e. wrote the first sample of a note into the output; 0 before the first. For the
    // latency benchmark.
    std::int64_t lastStartNs() const { return m_lastStartNs.load(std::memory_order_acquire); }

    // --- audio thread ------------------------------------------------------------------
    void render(std::int16_t* out, int frames) noexcept;

private:
    struct Voice {
        std::int64_t pos = 0;
        int fadeLeft = 0;  // frames of fade still to play; 0 for a voice at full level
        bool active = false;
    };
    // A request word: generation (bits 33..63) | play flag (bit 32) | frame (bits 0..31).
    static constexpr std::uint64_t kPlayBit = std::uint64_t(1) << 32;
    void post(bool play, std::int64_t frame);
    void takeRequest(std::uint64_t request) noexcept;

    const int m_fadeFrames;
    const std::int16_t* m_samples = nullptr;
    std::int64_t m_frames = 0;

    // Written by the UI thread.
    std::atomic<std::uint64_t> m_request{0};
    std::uint64_t m_generation = 0;  // UI thread only

    // Written by the audio thread.
    std::uint64_t m_taken = 0;  // generation of the request render works on (audio only)
    Voice m_voice;              // the note at full level
    std::array<Voice, 4> m_fading;  // cut notes fading out
    // Generation of the taken request (bits 1..63) and whether it still plays (bit 0).
    std::atomic<std::uint64_t> m_state{0};
    std::atomic<std::int64_t> m_playhead{0};
    std::atomic<std::int64_t> m_lastStartNs{0};
};
