#pragma once

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/tones/Tone.h"

// Reads the text of a Music Tone file (".mtf"): 8-bit Latin-1 text, "//" comment lines
// and data lines "MT," followed by one "KeyId:Duration," item per tone.
//
// A line ends at LF (a CR just before it belongs to the line end). Each line is trimmed
// of spaces and tabs at both ends; only a line that then begins with "MT," carries data.
// Its items are separated by commas, runs of commas count as one; an item is split at
// colons the same way, the first part is the KeyId and the second the Duration, further
// parts are ignored and an item with fewer than two parts is skipped. A part is a 32-bit
// integer: optional leading blanks, an optional sign, then decimal digits or hexadecimal
// ones after "$" or "0x"; anything else (a trailing blank too) or a value outside 32 bits
// fails the item, which ends that line: tones before it stay, the rest is not read.
// Only the low 8 bits of each value count; a KeyId of 89 or more becomes 89, a Duration
// above 32 becomes 32 and 0 becomes 1.
class ToneReader {
public:
    // The largest KeyId and Duration a tone read from a file can have.
    static constexpr std::uint8_t MaxKeyId = 89;
    static constexpr std::uint8_t MaxDuration = 32;

    explicit ToneReader(ToneList& tones) : m_tones(tones) {}

    // Reads a stream of file bytes in pieces of any size; each line is read as soon as
    // its line end has arrived.
    void feed(const char* data, std::size_t size);
    // The end of the stream: reads a last line that has no line end.
    void finish();

    // The lines that failed, as read (untrimmed, without their line end).
    const QStringList& badLines() const { return m_badLines; }

    // Reads one line (without its line end) into tones. False when an item failed; the
    // tones of the line before that item have been appended. Lines that are not data
    // lines add nothing and give true. A data line is read to its end, however many items.
    static bool parseLine(std::string_view line, ToneList& tones);

private:
    void readLine(std::string_view line);

    ToneList& m_tones;
    std::string m_pending;  // the start of a line whose end has not arrived yet
    QStringList m_badLines;
};
