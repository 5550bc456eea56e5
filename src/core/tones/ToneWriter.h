#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

#include "core/tones/Tone.h"

// Writes the text of a Music Tone file: a title line, then the maker's web address,
// social page, video channel and e-mail, then the song name and the tone count; data
// lines of ten tones, the last one shorter; every item ends with a comma, every line with
// CR LF. ASCII except the song name, which is Latin-1 ("?" for a character beyond it).
class ToneWriter {
public:
    explicit ToneWriter(const ToneList& tones) : m_tones(tones) {}

    // Lines 1 to 5: the title and the maker's addresses.
    void writeHeader();
    // "// Name : <name>" and "// Tones : <count>".
    void writeNameAndCount(const QString& songName);
    // One data line for the tones first to last, both included.
    void writeLine(std::size_t first, std::size_t last);
    // All data lines.
    void writeLines();

    const QByteArray& text() const { return m_out; }

    // The whole file text for tones under songName.
    static QByteArray fileText(const ToneList& tones, const QString& songName);

private:
    const ToneList& m_tones;
    QByteArray m_out;
};
