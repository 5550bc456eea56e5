#include "device/ToneTransfer.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kStartLine[] = {0x65, 0x00};
constexpr std::uint8_t kToneLine = 0x66;
constexpr std::uint8_t kEndLine[] = {0x67, 0x00};
}  // namespace

QString ToneTransfer::bytesToText(const std::uint8_t* bytes, int count) {
    QString text;
    text.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        std::uint8_t b = bytes[i];
        if (b == 0x0D)
            b = 0x0C;
        else if (b == 0x0A)
            b = 0x09;
        text.append(QChar(char16_t(b)));
    }
    return text;
}

void ToneTransfer::sendToneChunk(const ToneList& tones, int first, int last, int& sentCount) {
    first = std::max(first, 0);
    last = std::min(last, int(tones.size()) - 1);
    while (first <= last) {
        const int end = std::min(last, first + ChunkSize - 1);
        const int n = end - first + 1;
        m_buffer[0] = kToneLine;
        m_buffer[1] = std::uint8_t(n);
        std::size_t i = 2;
        for (int p = first; p <= end; ++p) {
            const Tone& tone = tones[std::size_t(p)];
            m_buffer[i++] = std::uint8_t(tone.keyId() + 12);
            m_buffer[i++] = tone.duration();
            ++sentCount;
        }
        m_buffer[i] = 0x00;
        if (m_sendLine) m_sendLine(bytesToText(m_buffer.data(), 2 * n + 3));
        first = end + 1;
    }
}

void ToneTransfer::sendTones(const ToneList& tones) {
    const int count = int(tones.size());
    for (int i = 0; i < 2; ++i) {
        if (m_sendLine) m_sendLine(bytesToText(kStartLine, 2));
        pause();
    }
    int sentCount = 0;
    for (int c = 0; c < count / ChunkSize; ++c) {
        sendToneChunk(tones, c * ChunkSize, c * ChunkSize + ChunkSize - 1, sentCount);
        pause();
    }
    // The remainder; with a multiple of five there is none, but the pause still comes.
    sendToneChunk(tones, sentCount, count - 1, sentCount);
    pause();
    for (int i = 0; i < 2; ++i) {
        if (m_sendLine) m_sendLine(bytesToText(kEndLine, 2));
        pause();
    }
}
