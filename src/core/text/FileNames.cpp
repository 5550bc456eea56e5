/*
 * Maps file names between raw bytes and QString without loss. decode turns valid UTF-8 into
 * characters, and each other byte of 0x80 or more into the lone unit U+DC00 plus that byte. encode
 * writes those units back as their bytes and the rest as UTF-8, shown prints them as \xNN, and
 * exists tests an encoded path. Valid UTF-8 never yields a surrogate here, so a decoded escape
 * cannot clash with real text.
 */
#include "core/text/FileNames.h"

#include <sys/stat.h>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isEscapedByte(char16_t unit) { return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF; }

// The length of the valid UTF-8 sequence at bytes[i], 0 when it is not one; its code
// point in codePoint.
int sequenceAt(const QByteArray& bytes, qsizetype i, char32_t& codePoint) {
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = b(i);
    int length = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms through min, code points past U+10FFFF, and surrogates; the bytes C0,
    // C1 and F5 to FF never start a sequence.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

namespace FileNames {

QString decode(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            name += QChar(byte);
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        if (const int length = sequenceAt(bytes, i, codePoint)) {
            name += QString::fromUcs4(&codePoint, 1);
            i += length;
        } else {
            // Example: a lone 0xFF, or a 0xC3 with no continuation byte, becomes U+DCFF or U+DCC3.
            name += QChar(char16_t(EscapeBase + byte));
            ++i;
        }
    }
    return name;
}

QByteArray encode(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    // Ordinary text is converted in runs between escapes, so the two halves of a surrogate pair
    // are encoded together.
    const auto flush = [&](qsizetype end) {
        if (end > runStart) bytes += QStringView(name).sliced(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A lone escaped unit stands for its byte; after a high surrogate it is half of a
        // character (which UTF-8 then writes whole).
        if (isEscapedByte(unit) && (i == 0 || !name[i - 1].isHighSurrogate())) {
            flush(i);
            bytes += char(unit - EscapeBase);
            runStart = i + 1;
        }
    }
    flush(name.size());
    return bytes;
}

QString shown(const QString& name) {
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (isEscapedByte(unit) && (i == 0 || !name[i - 1].isHighSurrogate()))
            text += QStringLiteral("\\x") + QString::number(unsigned(unit - EscapeBase), 16).toUpper();
        else
            text += name[i];
    }
    return text;
}

bool exists(const QString& path) {
    struct stat st {};
    // lstat does not follow symbolic links, so a link to a missing file still counts as existing;
    // an empty path gives false.
    return !path.isEmpty() && ::lstat(encode(path).constData(), &st) == 0;
}

}  // namespace FileNames
