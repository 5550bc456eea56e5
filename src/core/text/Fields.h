#pragma once

#include <QString>
#include <QStringList>

// Splitting a line into fields. A field is a maximal run of characters none of which is
// in the separator set; runs of separators collapse, so no field is ever empty. Quotes
// protect nothing, and blanks belong to the fields. A character is one UTF-16 code unit.
namespace Fields {

// The most fields split() returns; later ones are dropped. The toast, the message dialog
// and the file browser's extension list have always been cut there.
inline constexpr int MaxSplit = 256;

// The fields of line in order, at most MaxSplit of them.
QStringList split(const QString& line, const QString& separators);

// Reads the field at or after position start (0-based) and moves start on to where the
// next field begins (or past the field when no other follows). True when a field was
// found; false, with field empty, when none is left.
bool next(const QString& line, const QString& separators, qsizetype& start, QString& field);

// text without the spaces and tabs (only those) at both ends.
QString trimBlanks(const QString& text);

}  // namespace Fields
