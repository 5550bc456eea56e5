#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, not text. Names in UTF-8 become their characters; each
// byte that is not part of valid UTF-8 becomes a code unit of its own (U+DC80..U+DCFF, which
// valid text never holds as a lone unit), so every name comes back to its exact bytes and
// a file named in Latin-1 is still found, loaded and saved.
namespace FileNames {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);

// The name as the user reads it: a byte that is not UTF-8 shows as "\xE9".
QString shown(const QString& name);

// True when something stands at path (a link to nothing counts).
bool exists(const QString& path);

}  // namespace FileNames
