/*
 * Splits the incoming byte stream into lines at the four-byte terminator and sorts each complete
 * line into an event. Bytes after the last terminator stay in m_pending between calls to feed.
 * decode accepts a start or end line only as an exact two-byte match. It takes a tone line only
 * when the line's length agrees with its count; every other line stays a Command that keeps its
 * raw bytes. describe and quote turn an event back into one printable line.
 */
#include "device-emulator/LineDecoder.h"

std::vector<LineDecoder::Event> LineDecoder::feed(const QByteArray& bytes) {
    m_pending.append(bytes);
    std::vector<Event> events;
    // LineEnd is a string literal, so its array ends in a NUL; passing 4 keeps just the four
    // terminator bytes.
    const QByteArray end(LineEnd, 4);
    qsizetype at;
    // A terminator split across two feeds is still found, because the pending bytes are kept whole
    // until a full match removes the line and its terminator.
    while ((at = m_pending.indexOf(end)) >= 0) {
        events.push_back(decode(m_pending.left(at)));
        m_pending.remove(0, at + end.size());
    }
    return events;
}

LineDecoder::Event LineDecoder::decode(const QByteArray& line) {
    Event e;
    e.line = line;
    // The two-byte literals include the zero byte, so a bare "e" or "e" with trailing bytes is a
    // command.
    if (line == QByteArray("e\0", 2)) {
        e.kind = Event::Kind::Start;
    } else if (line == QByteArray("g\0", 2)) {
        e.kind = Event::Kind::End;
    } else if (line.size() >= 5 && line[0] == 'f') {
        const int n = static_cast<unsigned char>(line[1]);
        // Example: n = 3 needs exactly 2*3+3 = 9 bytes: 'f', the count, three key/duration pairs
        // and a closing 00; a count out of 1..5 or a wrong length leaves the line a Command.
        if (n >= 1 && n <= 5 && line.size() == 2 * n + 3 && line.back() == '\0') {
            e.kind = Event::Kind::Tones;
            for (int i = 0; i < n; ++i)
                e.tones.emplace_back(static_cast<unsigned char>(line[2 + 2 * i]),
                                     static_cast<unsigned char>(line[3 + 2 * i]));
        }
    }
    return e;
}

QString LineDecoder::quote(const QByteArray& bytes) {
    QString out = QStringLiteral("\"");
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += QLatin1Char('\\');
            out += QLatin1Char(ch);
        } else if (b >= 0x20 && b < 0x7F) {
            out += QLatin1Char(ch);
        } else {
            // Example: byte 0x0A becomes \x0A; rightJustified pads a one-digit value such as 7 to
            // 07.
            out += QStringLiteral("\\x") +
                   QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    return out + QLatin1Char('"');
}

QString LineDecoder::Event::describe() const {
    switch (kind) {
        case Kind::Start:
            return QStringLiteral("start");
        case Kind::End:
            return QStringLiteral("end");
        case Kind::Tones: {
            QString s = QStringLiteral("tones %1:").arg(tones.size());
            for (const auto& [key, duration] : tones) s += QStringLiteral(" %1/%2").arg(key).arg(duration);
            return s;
        }
        case Kind::Command:
            break;
    }
    // Reached for Command lines, including those that failed the tone-line checks in decode.
    return QStringLiteral("command ") + quote(line);
}
