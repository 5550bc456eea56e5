/*
 * Splits a line into fields by a separator set. next reads one field and moves a caller-held
 * position to the following one; split calls it repeatedly, up to MaxSplit fields; trimBlanks
 * strips only spaces and tabs.
 */
#include "core/text/Fields.h"

namespace Fields {

namespace {
bool isSeparator(QChar c, const QString& separators) { return separators.contains(c); }
}  // namespace

bool next(const QString& line, const QString& separators, qsizetype& start, QString& field) {
    field.clear();
    const qsizetype n = line.size();
    if (start >= n) return false;

    while (start < n && isSeparator(line[start], separators)) ++start;
    qsizetype end = start;
    while (end < n && !isSeparator(line[end], separators)) ++end;
    field = line.mid(start, end - start);
    start = end;

    // On to the next field's first character; with none after the separators, start
    // stays on the separator that ended this field.
    if (end < n - 1) {
        for (qsizetype j = end; j < n; ++j) {
            if (!isSeparator(line[j], separators)) {
                start = j;
                break;
            }
        }
    }
    return !field.isEmpty();
}

QStringList split(const QString& line, const QString& separators) {
    QStringList fields;
    qsizetype pos = 0;
    QString field;
    while (fields.size() < MaxSplit && next(line, separators, pos, field)) fields.append(field);
    return fields;
}

QString trimBlanks(const QString& text) {
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    if (first == text.size()) return {};
    // first already stands on a non-blank character, so this loop stops there at the latest and
    // never runs below zero.
    qsizetype last = text.size() - 1;
    while (blank(text[last])) --last;
    return text.mid(first, last - first + 1);
}

}  // namespace Fields
