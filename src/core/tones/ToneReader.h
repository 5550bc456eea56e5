#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/tones/BadLines.h"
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
//
// What the reader holds does not grow with the length of a line: a data line is read item
// by item as it arrives, anything else is passed over, and of a bad line only its number
// and first characters are kept.
class ToneReader {
public:
    // The largest KeyId and Duration a tone read from a file can have.
    static constexpr std::uint8_t MaxKeyId = 89;
    static constexpr std::uint8_t MaxDuration = 32;

    // How many bytes of an unfinished line are held before the complete items in them are
    // read; an item longer than that is shortened without changing what it reads as.
    static constexpr std::size_t DefaultHeldBytes = 64 * 1024;

    explicit ToneReader(ToneList& tones, std::size_t heldBytes = DefaultHeldBytes)
        : m_tones(tones), m_heldBytes(heldBytes < 16 ? 16 : heldBytes) {}

    // Reads a stream of file bytes in pieces of any size; each line is read as soon as
    // its line end has arrived.
    void feed(const char* data, std::size_t size);
    // The end of the stream: reads a last line that has no line end.
    void finish();

    // The lines that failed, as read (untrimmed, without their line end).
    const BadLines& badLines() const { return m_badLines; }
    // True once a NUL byte was read: the file is not text.
    bool sawBinary() const { return m_sawBinary; }

    // Reads one line (without its line end) into tones. False when an item failed; the
    // tones of the line before that item have been appended. Lines that are not data
    // lines add nothing and give true. A data line is read to its end, however many items.
    static bool parseLine(std::string_view line, ToneList& tones);

private:
    enum class LineKind {
        Open,   // only blanks so far, or too few characters to tell
        Data,   // a data line: m_pending holds the start of its last item
        Other,  // not a data line, or a data line that failed: the rest is passed over
    };

    void readWholeLine(std::string_view line);
    void take(std::string_view piece);
    void takeItems(std::string_view piece);
    void holdItem(std::string_view part);
    void lineEnded();
    void failLine();

    ToneList& m_tones;
    const std::size_t m_heldBytes;
    std::string m_pending;  // the part of the current line that still matters
    std::string m_start;    // the first BadLine::MaxChars bytes of the current line
    std::uint64_t m_lineLength = 0;
    char m_lastByte = 0;
    qint64 m_lineNumber = 1;
    LineKind m_kind = LineKind::Open;
    bool m_lineFailed = false;
    BadLines m_badLines;
    bool m_sawBinary = false;
};
