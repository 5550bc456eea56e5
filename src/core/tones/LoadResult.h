#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

#include "core/tones/BadLines.h"

// What loading one tone file did: whether it was read, the reason when it could not be,
// the lines that failed and how many tones were appended.
class LoadResult {
public:
    enum class Status {
        Read,     // the whole file was read (some lines may still have failed)
        Missing,  // nothing at that path
        Failed,   // the file could not be opened or read to its end; see error()
    };

    LoadResult() = default;
    LoadResult(Status status, QString error, BadLines badLines, std::size_t added, QStringList changes = {},
               bool binary = false)
        : m_status(status),
          m_error(std::move(error)),
          m_badLines(std::move(badLines)),
          m_added(added),
          m_changes(std::move(changes)),
          m_binary(binary) {}

    Status status() const { return m_status; }
    // The reason when Failed, e.g. "Is a directory".
    const QString& error() const { return m_error; }
    // Data lines that failed to convert: their number and how they begin.
    const BadLines& badLines() const { return m_badLines; }
    // Tones appended by this load; tones read before an error stay.
    std::size_t added() const { return m_added; }
    // What reading had to change to make tones of the file (a MIDI file's chords reduced,
    // say), one sentence each.
    const QStringList& changes() const { return m_changes; }
    // True when the file held bytes that are never text (NUL).
    bool binary() const { return m_binary; }

    // What the load has to tell the user about the file at path, for one message box: the
    // read error with the reason, a file that is not text or gave no tones, the changes,
    // and the failed lines (the first 20 of them by number and how many more). Empty when
    // there is nothing to tell; a missing file is not told here.
    QString problemText(const QString& path) const;

private:
    Status m_status = Status::Missing;
    QString m_error;
    BadLines m_badLines;
    std::size_t m_added = 0;
    QStringList m_changes;
    bool m_binary = false;
};
