/*
 * Finds and checks notes in interleaved stereo frames by exact sample comparison, and relates
 * capture frames to arrival times. firstSound and findNote locate an onset, and compareNote then
 * measures how the heard note departs from the clean one from those two onsets. ChunkClock answers
 * time queries by binary search over chunks kept in the order they were added. fitSchedule turns
 * onset frames into millisecond errors and summarises them through percentile.
 */
#include "Onsets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace onsets {

// Each sample is widened to int before abs, so -32768 gives 32768 instead of overflowing int16; a
// frame counts as silent only when both channels are within threshold.
bool Frames::silentAt(std::int64_t f, int threshold) const {
    return std::abs(int(left(f))) <= threshold && std::abs(int(right(f))) <= threshold;
}

std::int64_t firstSound(Frames frames, std::int64_t from, std::int64_t to, int threshold) {
    // Clamping to count keeps reads inside the buffer, so the "none" answer is the clamped end,
    // never past count.
    to = std::min(to, frames.count);
    for (std::int64_t f = std::max<std::int64_t>(from, 0); f < to; ++f)
        if (!frames.silentAt(f, threshold)) return f;
    return to;
}

std::int64_t findNote(Frames frames, std::int64_t from, std::int64_t to, Frames note,
                      std::int64_t noteStart, std::int64_t probe, std::int64_t probeLength) {
    const std::int64_t n = noteStart + probe;
    // The probe window must lie wholly inside the note recording; otherwise there is nothing to
    // match and the answer is -1.
    if (n < 0 || n + probeLength > note.count) return -1;
    // This keeps f + probe + probeLength - 1 below count: with count 1000, probe 300 and length
    // 64, the last f tried is 635, which reads up to frame 999.
    to = std::min(to, frames.count - probe - probeLength);
    for (std::int64_t f = std::max<std::int64_t>(from, 0); f < to; ++f) {
        std::int64_t i = 0;
        while (i < probeLength && frames.left(f + probe + i) == note.left(n + i) &&
               frames.right(f + probe + i) == note.right(n + i))
            ++i;
        // The first full match wins, so the earliest onset in the range is returned.
        if (i == probeLength) return f;
    }
    return -1;
}

NoteCheck compareNote(Frames heard, std::int64_t heardOnset, Frames note, std::int64_t noteOnset,
                      std::int64_t length) {
    NoteCheck check;
    // Only frames that both buffers hold after their onsets are compared.
    length = std::min({length, heard.count - heardOnset, note.count - noteOnset});
    if (length <= 0) return check;
    // A note whose beginning was lost starts sounding further into the clean note: line
    // the two up on the first frames heard.
    constexpr std::int64_t kAlign = 32;
    // Tries offsets 0 to 4409 into the clean note, taking the first at which 32 heard frames equal
    // the clean ones; the loop condition ends the search at that hit, and skipped stays -1 when
    // none matches.
    for (std::int64_t skip = 0; skip < 4410 && check.skipped < 0; ++skip) {
        bool same = true;
        for (std::int64_t i = 0; i < kAlign && same; ++i)
            same = heard.left(heardOnset + i) == note.left(noteOnset + skip + i) &&
                   heard.right(heardOnset + i) == note.right(noteOnset + skip + i);
        if (same) check.skipped = skip;
    }
    // An unaligned note is still compared frame for frame, with no shift.
    const std::int64_t shift = std::max<std::int64_t>(check.skipped, 0);
    std::int64_t run = 0;
    for (std::int64_t i = 0; i < length - shift; ++i) {
        const std::int64_t h = heardOnset + i, c = noteOnset + shift + i;
        if (heard.left(h) != note.left(c) || heard.right(h) != note.right(c)) ++check.mismatched;
        // Counts consecutive frames that are exactly zero heard but sound in the clean note, and
        // any other frame resets the count: three such frames in a row give 3.
        if (heard.silentAt(h) && !note.silentAt(c)) {
            check.longestZeroRun = std::max(check.longestZeroRun, ++run);
        } else {
            run = 0;
        }
    }
    return check;
}

// Both binary searches need chunks added with rising endFrame and arrivalNs.
void ChunkClock::add(std::int64_t endFrame, std::int64_t arrivalNs) {
    m_chunks.push_back({endFrame, arrivalNs});
}

std::int64_t ChunkClock::arrivalOf(std::int64_t frame) const {
    // The first chunk whose endFrame exceeds frame is the one holding it: with chunks ending at
    // 100 and 250, frame 99 is in the first, 100 in the second, and 250 gives -1.
    const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), frame,
                                     [](std::int64_t f, const Chunk& c) { return f < c.endFrame; });
    return it == m_chunks.end() ? -1 : it->arrivalNs;
}

std::int64_t ChunkClock::firstFrameAfter(std::int64_t ns) const {
    // Finds the first chunk arriving strictly after ns; its first frame is the previous chunk's
    // endFrame, or 0 for the first chunk.
    const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), ns,
                                     [](std::int64_t t, const Chunk& c) { return t < c.arrivalNs; });
    if (it == m_chunks.end()) return m_chunks.empty() ? 0 : m_chunks.back().endFrame;
    return it == m_chunks.begin() ? 0 : std::prev(it)->endFrame;
}

ScheduleFit fitSchedule(const std::vector<std::int64_t>& onsetFrames,
                        const std::vector<std::int64_t>& idealFrames) {
    ScheduleFit fit;
    const std::size_t n = std::min(onsetFrames.size(), idealFrames.size());
    if (n == 0) return fit;
    std::vector<double> absolute;
    for (std::size_t i = 0; i < n; ++i) {
        // Both lists are measured from their first entry, so a constant offset drops out and the
        // first error is 0: onsets 1000 and 45200 against ideal 0 and 44100 give 100 frames, about
        // 2.27 ms late.
        const std::int64_t error =
            (onsetFrames[i] - onsetFrames[0]) - (idealFrames[i] - idealFrames[0]);
        fit.errorsMs.push_back(double(error) * 1000.0 / kRate);
        absolute.push_back(std::fabs(fit.errorsMs.back()));
    }
    fit.medianAbsMs = median(absolute);
    fit.maxAbsMs = *std::max_element(absolute.begin(), absolute.end());
    fit.driftMs = fit.errorsMs.back();
    return fit;
}

double median(std::vector<double> values) { return percentile(std::move(values), 50); }

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with four values and p = 50 the rank is 2, the second smallest; p = 0 gives
    // rank 0, which is clamped to 1, the minimum.
    const double rank = std::ceil(p / 100.0 * double(values.size()));
    const auto index = std::size_t(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[index];
}

}  // namespace onsets
