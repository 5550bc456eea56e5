#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/tones/Tone.h"

// The transfer of a tone list to the device: a start line twice, the tones in lines of at
// most five, an end line twice, each followed by a fixed pause. The Send button and the
// command-line tool both run it, so the device sees the same bytes and gaps from either.
//
// Line bytes before they become text:
//   start  65 00
//   tones  66, n (1..5), n pairs of (KeyId + 12) mod 256 and Duration, 00
//   end    67 00
class ToneTransfer {
public:
    // Sends one line (DeviceLine::send over the port); sleeps block the caller.
    using LineSender = std::function<bool(const QString& line)>;
    using Sleeper = std::function<void(std::uint32_t ms)>;

    static constexpr int ChunkSize = 5;
    static constexpr std::uint32_t PauseMSec = 200;

    // One step of the sequence: a line (empty for the pause-only remainder step when the
    // tones fill their lines exactly), then the transfer's own pause. The line sender's
    // pause comes on top of it for every line.
    struct Step {
        enum Kind { Start, Tones, End };
        Kind kind;
        QString line;
        std::uint32_t pauseMSec;
    };

    // The whole sequence as steps, for a caller that paces them itself (the window runs
    // them on timers so that it stays responsive).
    static std::vector<Step> plan(const ToneList& tones);

    ToneTransfer(LineSender sendLine, Sleeper sleep)
        : m_sendLine(std::move(sendLine)), m_sleep(std::move(sleep)) {}

    // The whole sequence. With N tones it sends 4 + ceil(N / 5) lines and sleeps
    // (4 + N div 5 + 1) x PauseMSec besides the line sender's own pauses.
    void sendTones(const ToneList& tones);

    // One tone line of the tones at positions first..last; adds one to sentCount per tone.
    // Nothing when last < first. Positions outside the list are not read, and a range of
    // more than five tones goes out as several lines, so every line stays one the device
    // can take.
    void sendToneChunk(const ToneList& tones, int first, int last, int& sentCount);
    // The same lines, returned instead of sent.
    static QStringList toneLines(const ToneList& tones, int first, int last, int& sentCount);

    // One character per byte (U+0000..U+00FF), except that 0x0D becomes U+000C and 0x0A
    // becomes U+0009: the line end is made of those two bytes, and the device relies on
    // never meeting them inside a line. The replacement is not undone anywhere.
    static QString bytesToText(const std::uint8_t* bytes, int count);

private:
    void pause() {
        if (m_sleep) m_sleep(PauseMSec);
    }

    LineSender m_sendLine;
    Sleeper m_sleep;
};
