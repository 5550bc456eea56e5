// Writing Music Tone files: ASCII except the song name (Latin-1), CR LF line ends.
#include <QSaveFile>
#include <array>
#include <cstring>

#include "core/text/PathText.h"
#include "core/tones/ToneFile.h"
#include "core/text/AnsiText.h"

namespace ToneFile {
namespace {

constexpr std::size_t TonesPerLine = 10;
constexpr char LineEnd[] = "\r\n";

// The maker's addresses in the header; only their labels and order are read by anyone.
constexpr char HeaderLines[] =
    "// Music Tone File\r\n"
    "// Web : https://piano.example.org\r\n"
    "// FaceBook : https://social.example.org/piano.example\r\n"
    "// YouTube : https://video.example.org/@piano-example\r\n"
    "// Email : piano@example.org\r\n";

// Decimal text of every byte value, so a tone is written without a conversion call. Each
// entry has a spare fourth byte so it can be copied as one 4-byte word.
struct ByteText {
    std::array<std::array<char, 4>, 256> digits{};
    std::array<std::uint8_t, 256> length{};
    constexpr ByteText() {
        for (int v = 0; v < 256; ++v) {
            const int h = v / 100, t = v / 10 % 10, o = v % 10;
            std::size_t n = 0;
            if (h) digits[v][n++] = char('0' + h);
            if (h || t) digits[v][n++] = char('0' + t);
            digits[v][n++] = char('0' + o);
            length[v] = std::uint8_t(n);
        }
    }
};
constexpr ByteText byteText;

// Writes up to 4 bytes at p (the digits and one spare) and returns the end of the digits.
inline char* putByte(char* p, std::uint8_t v) {
    std::memcpy(p, byteText.digits[v].data(), 4);
    return p + byteText.length[v];
}

}  // namespace

void TMusicToneWriter::Write_MusicToneHeader() { m_out.append(HeaderLines); }

void TMusicToneWriter::Write_NameAndCount(const QString& songName) {
    // A line break inside the name would start a line of its own that a reader could
    // take for data; the name line stays one line.
    QByteArray name = toAnsi(songName);
    name.replace('\r', ' ').replace('\n', ' ');
    m_out.append("// Name : ").append(name).append(LineEnd);
    m_out.append("// Tones : ").append(QByteArray::number(qulonglong(m_tones.size()))).append(LineEnd);
}

void TMusicToneWriter::Write_MusicToneLine(std::size_t first, std::size_t last) {
    if (first > last || last >= m_tones.size()) return;
    // "MT," + at most "255:255," per tone + CR LF; the spare byte a duration's word may
    // write past its comma lands inside this room.
    const qsizetype start = m_out.size();
    m_out.resize(start + 3 + qsizetype(last - first + 1) * 8 + 2);
    char* p = m_out.data() + start;
    *p++ = 'M';
    *p++ = 'T';
    *p++ = ',';
    for (std::size_t i = first; i <= last; ++i) {
        p = putByte(p, m_tones[i].keyId());
        *p++ = ':';
        p = putByte(p, m_tones[i].duration());
        *p++ = ',';
    }
    *p++ = '\r';
    *p++ = '\n';
    m_out.truncate(qsizetype(p - m_out.data()));
}

void TMusicToneWriter::Write_MusicToneLines() {
    const std::size_t count = m_tones.size();
    m_out.reserve(m_out.size() + qsizetype(count / TonesPerLine + 1) * qsizetype(TonesPerLine * 8 + 5));
    std::size_t i = 0;
    for (; TonesPerLine * (i + 1) <= count; ++i)
        Write_MusicToneLine(TonesPerLine * i, TonesPerLine * i + TonesPerLine - 1);
    if (TonesPerLine * i < count) Write_MusicToneLine(TonesPerLine * i, count - 1);
}

QByteArray FileText(const ToneList& tones, const QString& songName) {
    QByteArray out;
    TMusicToneWriter writer(out, tones);
    writer.Write_MusicToneHeader();
    writer.Write_NameAndCount(songName);
    writer.Write_MusicToneLines();
    return out;
}

QString MtfFileName(const QString& fileName) {
    return PathText::withExtension(fileName, QStringLiteral(".mtf"));
}

SaveResult Save(const QString& fileName, const ToneList& tones, const QString& songName) {
    SaveResult result;
    result.path = MtfFileName(fileName);
    if (tones.empty()) return result;

    result.status = SaveResult::Status::Failed;
    const QByteArray text = FileText(tones, songName);
    // QSaveFile writes a temporary file in the target's folder and renames it over the
    // target on commit; until then the old file stays as it was.
    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (file.write(text) != text.size()) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.status = SaveResult::Status::Saved;
    return result;
}

}  // namespace ToneFile
