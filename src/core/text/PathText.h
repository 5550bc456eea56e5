#pragma once

#include <QString>

// Path text as the controller composes it: '/' is the path delimiter.
namespace PathText {

// folder with exactly one trailing delimiter added when it has none.
inline QString withTrailingDelimiter(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// fileName with its extension (from the last '.' of the last component on) replaced by
// ext, or ext appended when it has none: "48_Notes" -> "48_Notes.mp3".
inline QString withExtension(const QString& fileName, const QString& ext) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? fileName.left(dot) : fileName) + ext;
}

}  // namespace PathText
