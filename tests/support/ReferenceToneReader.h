#pragma once

// The tone-file reading rules written the slow, obvious way: lines split at LF, fields cut
// with the program's text splitter (core/text/Fields), numbers checked character by
// character and converted by Qt. The line parser of the program must agree with it
// on every input; unit tests and the fuzzer compare the two.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/tones/BadLines.h"
#include "core/tones/Tone.h"
#include "core/text/Fields.h"

namespace Reference {

inline bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

inline bool readInt(QString s, std::int32_t& value) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    s = s.mid(i);
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s[0] == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (base == 10 ? !(c >= u'0' && c <= u'9') : !isHex(c)) return false;
    while (s.size() > 1 && s[0] == u'0') s = s.mid(1);  // Qt's conversion has a length limit
    if (s.size() > 12) return false;
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok) return false;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull) return false;
        const std::uint32_t bits = std::uint32_t(magnitude);
        value = std::int32_t(negative ? 0u - bits : bits);
        return true;
    }
    const long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = std::int32_t(signedValue);
    return true;
}

inline void add(ToneList& tones, std::int32_t key, std::int32_t duration) {
    int k = key & 0xFF, d = duration & 0xFF;
    if (k >= 89) k = 89;
    if (d > 32) d = 32;
    if (d == 0) d = 1;
    tones.push_back({std::uint8_t(k), std::uint8_t(d)});
}

// One line; false when an item failed. Every field of a data line is read, not only the
// first 256 that Fields::split keeps.
inline bool parseLine(const QString& raw, ToneList& tones) {
    const QString line = Fields::trimBlanks(raw);
    if (line.isEmpty() || line.startsWith(QLatin1String("//")) ||
        !line.startsWith(QLatin1String("MT,")))
        return true;
    qsizetype pos = 0;
    QString field;
    bool first = true;
    while (Fields::next(line, QStringLiteral(","), pos, field)) {
        if (first) {
            first = false;  // "MT"
            continue;
        }
        const QStringList parts = Fields::split(field, QStringLiteral(":"));
        if (parts.size() < 2) continue;
        std::int32_t key = 0, duration = 0;
        if (!readInt(parts[0], key) || !readInt(parts[1], duration)) return false;
        add(tones, key, duration);
    }
    return true;
}

// A whole file's bytes; returns the failed lines as the reader reports them: by number and
// their first BadLine::MaxChars characters.
inline BadLines readBadLines(const QByteArray& bytes, ToneList& tones) {
    BadLines bad;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // after a final LF
    qint64 number = 0;
    for (QByteArray line : lines) {
        ++number;
        if (line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromLatin1(line);
        if (!parseLine(text, tones))
            bad.add(BadLine(number, text.left(BadLine::MaxChars), text.size() > BadLine::MaxChars));
    }
    return bad;
}

// A whole file's bytes; returns the failed lines as read.
inline QStringList readText(const QByteArray& bytes, ToneList& tones) {
    QStringList bad;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // after a final LF
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromLatin1(line);
        if (!parseLine(text, tones)) bad.append(text);
    }
    return bad;
}

}  // namespace Reference
