#pragma once

#include <cstdint>
#include <vector>

// The one sample format the piano plays: interleaved 16-bit stereo at 44.1 kHz. The note
// recording is decoded into it once and the output stream is opened with it, so the mixer
// copies frames and never converts.
namespace PcmFormat {
inline constexpr int kRate = 44100;
inline constexpr int kChannels = 2;
}  // namespace PcmFormat

struct PcmAudio {
    std::vector<std::int16_t> samples;  // kChannels samples per frame
    std::int64_t frames() const { return std::int64_t(samples.size()) / PcmFormat::kChannels; }
};
