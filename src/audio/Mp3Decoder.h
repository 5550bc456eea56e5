#pragma once

#include <QString>
#include <optional>

#include "audio/PcmAudio.h"

// The longest recording the player holds in memory (10 minutes, about 106 MB). The note
// recording is 48 s; the limit keeps a wrong or hostile file from eating the machine.
inline constexpr std::int64_t kMaxDecodedFrames = std::int64_t(PcmFormat::kRate) * 600;

// Decodes a whole MP3 file into PcmFormat with libmpg123. Gapless decoding is on, so a
// file with a LAME tag decodes to exactly the frames that were encoded: the encoder's
// delay and padding are dropped and a position in the source is the same frame here.
// Mono files are doubled to stereo; other rates are resampled to 44.1 kHz by libmpg123.
// Answers nullopt and sets error when the file cannot be read or decoded, holds no audio
// or is longer than kMaxDecodedFrames.
std::optional<PcmAudio> decodeMp3File(const QString& path, QString& error);
