/*
 * Turns a tone list into the device's line sequence and sends it. toneLines packs up to ChunkSize
 * tones per line into bytes and converts them with bytesToText. plan lays out the start, tone,
 * remainder and end steps, each with its pause. sendTones and sendToneChunk push the resulting
 * lines through the line sender.
 */
#include "device/ToneTransfer.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::uint8_t kStartLine[] = {0x65, 0x00};
constexpr std::uint8_t kToneLine = 0x66;
constexpr std::uint8_t kEndLine[] = {0x67, 0x00};
}  // namespace

QString ToneTransfer::bytesToText(const std::uint8_t* bytes, int count) {
    QString text;
    // The max keeps a negative count from reaching reserve; the loop below then runs zero times.
    text.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        std::uint8_t b = bytes[i];
        if (b == 0x0D)
            b = 0x0C;
        else if (b == 0x0A)
            b = 0x09;
        // The char16_t cast keeps each byte as one character in U+0000..U+00FF.
        text.append(QChar(char16_t(b)));
    }
    return text;
}

QStringList ToneTransfer::toneLines(const ToneList& tones, int first, int last, int& sentCount) {
    QStringList lines;
    first = std::max(first, 0);
    // Clamping keeps every index within the list; an empty list gives last = -1, so no line is
    // made.
    last = std::min(last, int(tones.size()) - 1);
    // One line of five tones: 2 + 5 x 2 + 1 = 13 bytes.
    std::array<std::uint8_t, 14> buffer{};
    while (first <= last) {
        const int end = std::min(last, first + ChunkSize - 1);
        const int n = end - first + 1;
        buffer[0] = kToneLine;
        buffer[1] = std::uint8_t(n);
        std::size_t i = 2;
        for (int p = first; p <= end; ++p) {
            const Tone& tone = tones[std::size_t(p)];
            // The uint8_t cast wraps, so a keyId of 250 gives (262 mod 256) = 6.
            buffer[i++] = std::uint8_t(tone.keyId() + 12);
            buffer[i++] = tone.duration();
            ++sentCount;
        }
        buffer[i] = 0x00;
        // For n tones the line has 2*n + 3 bytes: with n = 2 that is 7, and with n = 5 it is 13,
        // one short of the buffer.
        lines << bytesToText(buffer.data(), 2 * n + 3);
        first = end + 1;
    }
    return lines;
}

void ToneTransfer::sendToneChunk(const ToneList& tones, int first, int last, int& sentCount) {
    for (const QString& line : toneLines(tones, first, last, sentCount))
        if (m_sendLine) m_sendLine(line);
}

std::vector<ToneTransfer::Step> ToneTransfer::plan(const ToneList& tones) {
    std::vector<Step> steps;
    const int count = int(tones.size());
    for (int i = 0; i < 2; ++i) steps.push_back({Step::Start, bytesToText(kStartLine, 2), PauseMSec});
    int sentCount = 0;
    for (int c = 0; c < count / ChunkSize; ++c)
        for (const QString& line : toneLines(tones, c * ChunkSize, c * ChunkSize + ChunkSize - 1, sentCount))
            steps.push_back({Step::Tones, line, PauseMSec});
    // The remainder; with a multiple of five there is none, but the pause still comes.
    const QStringList rest = toneLines(tones, sentCount, count - 1, sentCount);
    // Seven tones give one full line here with sentCount 5, then a 2-tone line. With ten tones
    // rest is empty and value(0) is an empty string, which sendTones skips while still pausing.
    steps.push_back({Step::Tones, rest.value(0), PauseMSec});
    for (int i = 0; i < 2; ++i) steps.push_back({Step::End, bytesToText(kEndLine, 2), PauseMSec});
    return steps;
}

void ToneTransfer::sendTones(const ToneList& tones) {
    for (const Step& step : plan(tones)) {
        if (!step.line.isEmpty() && m_sendLine) m_sendLine(step.line);
        pause();
    }
}
