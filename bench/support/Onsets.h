#pragma once

#include <cstdint>
#include <vector>

// Finding notes in interleaved 16-bit stereo frames at 44.1 kHz, whether captured at a
// sound server's sink or rendered by the mixer by hand, and checking them against the
// note recording the piano plays from. The piano's silence is exact zeros and a clean
// path through the server is bit-exact, so everything here compares exactly.
namespace onsets {

inline constexpr int kRate = 44100;

// A view of interleaved stereo frames.
struct Frames {
    const std::int16_t* samples = nullptr;
    std::int64_t count = 0;  // frames
    std::int16_t left(std::int64_t f) const { return samples[2 * f]; }
    std::int16_t right(std::int64_t f) const { return samples[2 * f + 1]; }
    bool silentAt(std::int64_t f, int threshold = 0) const;
};

// The first frame in [from, to) with a sample louder than threshold; to when none is.
std::int64_t firstSound(Frames frames, std::int64_t from, std::int64_t to, int threshold = 0);

// Where a note of the recording starts in frames: the frame f in [from, to) at which
// frames[f + probe ...] equals note[noteStart + probe ...] for probeLength frames. The probe
// sits past the first few milliseconds, where the fade of a note that was cut by this one
// still sounds on top of it. -1 when the note is not found there.
std::int64_t findNote(Frames frames, std::int64_t from, std::int64_t to, Frames note,
                      std::int64_t noteStart, std::int64_t probe = 300, std::int64_t probeLength = 64);

// How a note heard in frames compares with the clean note it was cut from.
struct NoteCheck {
    // Frames of the note's beginning that never sounded: the heard note begins this far
    // into the clean one (0 for a whole note; -1 when it could not be lined up at all).
    std::int64_t skipped = -1;
    std::int64_t mismatched = 0;      // frames that differ from the clean note
    std::int64_t longestZeroRun = 0;  // longest run of exact-zero frames where the note sounds
    bool clean() const { return skipped == 0 && mismatched == 0 && longestZeroRun == 0; }
};

// Compares length frames of the note heard from frame heardOnset (its first sounding
// frame) with the clean note, whose first sounding frame is noteOnset in note.
NoteCheck compareNote(Frames heard, std::int64_t heardOnset, Frames note, std::int64_t noteOnset,
                      std::int64_t length);

// The sample index at which each chunk of a capture ended and the monotonic time (ns) it
// arrived: the moment a frame reached the listener is the arrival of its chunk.
class ChunkClock {
public:
    void add(std::int64_t endFrame, std::int64_t arrivalNs);
    // Arrival time of the chunk holding frame; -1 past the last chunk.
    std::int64_t arrivalOf(std::int64_t frame) const;
    // The first frame of the first chunk that arrived after ns (the capture's length when
    // none has).
    std::int64_t firstFrameAfter(std::int64_t ns) const;
    bool empty() const { return m_chunks.empty(); }

private:
    struct Chunk {
        std::int64_t endFrame;
        std::int64_t arrivalNs;
    };
    std::vector<Chunk> m_chunks;
};

// Onsets against an ideal schedule that begins at the first onset: the error of each
// onset (ms, positive when late) and the summary figures.
struct ScheduleFit {
    std::vector<double> errorsMs;
    double medianAbsMs = 0;
    double maxAbsMs = 0;
    double driftMs = 0;  // the last onset's error
};
ScheduleFit fitSchedule(const std::vector<std::int64_t>& onsetFrames,
                        const std::vector<std::int64_t>& idealFrames);

// Median and the p-th percentile (0..100, nearest rank) of values; 0 for none.
double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);

}  // namespace onsets
