#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/tones/Tone.h"

// The Music Tone file (".mtf"): 8-bit Latin-1 text, "//" comment lines and data lines
// "MT," followed by one "KeyId:Duration," item per tone. This is the whole format, free of
// the window, so the controller, the command-line tool and the device helper read and
// write files the same way.
//
// Reading: a line ends at LF (a CR just before it belongs to the line end). Each line is
// trimmed of spaces and tabs at both ends; only a line that then begins with "MT," carries
// data. Its items are separated by commas, runs of commas count as one; an item is split
// at colons the same way, the first part is the KeyId and the second the Duration, further
// parts are ignored and an item with fewer than two parts is skipped. A part is a 32-bit
// integer: optional leading blanks, an optional sign, then decimal digits or hexadecimal
// ones after "$" or "0x"; anything else (a trailing blank too) or a value outside 32 bits
// fails the item, which ends that line: tones before it stay, the rest is not read.
namespace ToneFile {

// The largest KeyId and the Duration range a tone read from a file can have.
inline constexpr std::uint8_t MaxFileKeyId = 89;
inline constexpr std::uint8_t MaxFileDuration = 32;

// Appends the tone (key, duration) as read from a file: only the low 8 bits of each value
// count; a KeyId of 89 or more becomes 89, a Duration above 32 becomes 32 and 0 becomes 1.
void Add_MusicTone(ToneList& tones, std::int32_t key, std::int32_t duration);

// Reads one part of an item. False for anything that is not a 32-bit integer.
bool ReadInt32(std::string_view text, std::int32_t& value);

// Reads one line (without its line end) into tones. False when an item failed to convert;
// the tones of the line before that item have been appended. Lines that are not data
// lines add nothing and give true. A data line is read to its end, however many items.
bool Parse_MusicToneLine(std::string_view line, ToneList& tones);
// The same for text: characters are taken as Latin-1 (one beyond U+00FF reads as "?").
bool Parse_MusicToneLine(const QString& line, ToneList& tones);

// Reads a stream of file bytes in pieces of any size, parsing each line as soon as its
// line end has arrived. Lines that failed to convert are kept as read (untrimmed, without
// their line end).
class TMusicToneReader {
public:
    explicit TMusicToneReader(ToneList& tones) : m_tones(tones) {}
    void feed(const char* data, std::size_t size);
    // The end of the stream: reads a last line that has no line end.
    void finish();

    const QStringList& badLines() const { return m_badLines; }

private:
    void readLine(const char* begin, const char* end);

    ToneList& m_tones;
    std::string m_pending;  // the start of a line whose end has not arrived yet
    QStringList m_badLines;
};

struct LoadResult {
    enum class Status {
        Read,     // the whole file was read (some lines may still have failed)
        Missing,  // nothing at that path
        Failed,   // the file could not be opened or read to its end; see error
    };
    Status status = Status::Missing;
    QString error;           // the reason when Failed, e.g. "Is a directory"
    QStringList badLines;    // data lines that failed to convert, as read
    std::size_t added = 0;   // tones appended by this load
};

// Appends the tones of the file at path to tones. Tones read before an error stay.
LoadResult Load(const QString& path, ToneList& tones);

// What a load has to tell the user, for one message box: the read error with the path and
// the reason, and the failed lines (the first maxLines of them and how many more).
// Empty when there is nothing to tell.
QString ProblemText(const QString& path, const LoadResult& result, int maxLines = 20);

// Writing. The header: a title line, then the maker's web address, social page, video
// channel and e-mail, then the song name and the tone count; data lines of ten tones, the
// last one shorter; every item ends with a comma; every line with CR LF.
class TMusicToneWriter {
public:
    TMusicToneWriter(QByteArray& out, const ToneList& tones) : m_out(out), m_tones(tones) {}
    // Lines 1 to 5: the title and the maker's addresses.
    void Write_MusicToneHeader();
    // "// Name : <name>" and "// Tones : <count>".
    void Write_NameAndCount(const QString& songName);
    // One data line for the tones first to last, both included.
    void Write_MusicToneLine(std::size_t first, std::size_t last);
    // All data lines.
    void Write_MusicToneLines();

private:
    QByteArray& m_out;
    const ToneList& m_tones;
};

// The whole file text for tones under songName.
QByteArray FileText(const ToneList& tones, const QString& songName);

// fileName with the extension of its last path component replaced by ".mtf" (appended
// when that component has no dot).
QString MtfFileName(const QString& fileName);

struct SaveResult {
    enum class Status { Saved, NothingToSave, Failed };
    Status status = Status::NothingToSave;
    QString path;   // the file written (or that could not be written)
    QString error;  // the reason when Failed
};

// Writes tones to MtfFileName(fileName). The text goes to a temporary file beside the
// target, which then replaces the target in one rename: an existing file is never left
// half written. An empty list writes nothing.
SaveResult Save(const QString& fileName, const ToneList& tones, const QString& songName);

}  // namespace ToneFile
