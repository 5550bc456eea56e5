#include "core/tones/ToneWriter.h"

#include <algorithm>

#include "core/text/AnsiText.h"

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

// A byte value in decimal at p; returns the end of its digits.
char* putNumber(char* p, unsigned value) {
    if (value >= 100) *p++ = char('0' + value / 100);
    if (value >= 10) *p++ = char('0' + value / 10 % 10);
    *p++ = char('0' + value % 10);
    return p;
}

}  // namespace

void ToneWriter::writeHeader() { m_out.append(HeaderLines); }

void ToneWriter::writeNameAndCount(const QString& songName) {
    // A line break inside the name would start a line of its own that a reader could
    // take for data; the name line stays one line.
    QByteArray name = toAnsi(songName);
    name.replace('\r', ' ').replace('\n', ' ');
    m_out.append("// Name : ").append(name).append(LineEnd);
    m_out.append("// Tones : ").append(QByteArray::number(qulonglong(m_tones.size()))).append(LineEnd);
}

void ToneWriter::writeLine(std::size_t first, std::size_t last) {
    if (first > last || last >= m_tones.size()) return;
    // Room for "MT," + at most "255:255," per tone + CR LF, cut to what was written.
    const qsizetype start = m_out.size();
    m_out.resize(start + 3 + qsizetype(last - first + 1) * 8 + 2);
    char* p = std::copy_n("MT,", 3, m_out.data() + start);
    for (std::size_t i = first; i <= last; ++i) {
        p = putNumber(p, m_tones[i].keyId());
        *p++ = ':';
        p = putNumber(p, m_tones[i].duration());
        *p++ = ',';
    }
    p = std::copy_n(LineEnd, 2, p);
    m_out.truncate(qsizetype(p - m_out.data()));
}

void ToneWriter::writeLines() {
    const std::size_t count = m_tones.size();
    // "MT," + at most "255:255," per tone + CR LF.
    m_out.reserve(m_out.size() + qsizetype(count / TonesPerLine + 1) * qsizetype(TonesPerLine * 8 + 5));
    std::size_t i = 0;
    for (; TonesPerLine * (i + 1) <= count; ++i)
        writeLine(TonesPerLine * i, TonesPerLine * i + TonesPerLine - 1);
    if (TonesPerLine * i < count) writeLine(TonesPerLine * i, count - 1);
}

QByteArray ToneWriter::fileText(const ToneList& tones, const QString& songName) {
    ToneWriter writer(tones);
    writer.writeHeader();
    writer.writeNameAndCount(songName);
    writer.writeLines();
    return writer.m_out;
}
