#include "core/text/AnsiText.h"

QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF) {
            out.append(char(c.unicode()));
            continue;
        }
        // A character outside the BMP is two code units but still one character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.append('?');
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
