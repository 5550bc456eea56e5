/*
 * Loads each command-line path, in order, into one shared ToneList through the core
 * ToneFiles::load, which appends to it. After each file it reports on standard error what the load
 * returned: bad lines, MIDI changes, and a missing or failed file. printBadLines echoes the kept
 * bad lines as the file's bytes and counts the rest. tempoFactorOf maps the --tempo letters to the
 * factor loadToneFiles passes on.
 */
#include "ToneFiles.h"

#include <QFile>
#include <cstdio>

#include "core/text/AnsiText.h"
#include "core/text/FileNames.h"
#include "core/tones/ToneFiles.h"

namespace {

void printBadLines(const std::string& file, const BadLines& bad) {
    for (const BadLine& line : bad.kept()) {
        const QByteArray bytes = toAnsi(line.shown());  // the file's own bytes again
        std::fprintf(stderr, "bad line %lld of %s: ", static_cast<long long>(line.number()), file.c_str());
        // fwrite with the byte count writes the line as it is, even past an embedded NUL where %s
        // would stop.
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fputc('\n', stderr);
    }
    if (bad.notKept() > 0)
        std::fprintf(stderr, "bad lines: %lld more in %s\n", static_cast<long long>(bad.notKept()), file.c_str());
}

}  // namespace

LoadedTones loadToneFiles(const std::vector<std::string>& paths, int tempoFactor) {
    LoadedTones out;
    for (const std::string& arg : paths) {
        const QString path = FileNames::decode(QByteArray::fromStdString(arg));
        // The same list is passed for every file, so a second file's tones follow the first's.
        const LoadResult r = ToneFiles::load(path, out.tones, tempoFactor);
        // Bad lines and changes are printed for every status, before the missing or failed notice.
        printBadLines(arg, r.badLines());
        for (const QString& change : r.changes())
            std::fprintf(stderr, "piano-tones: %s: %s\n", arg.c_str(), change.toLocal8Bit().constData());
        // A missing file is reported but is not an error: readError stays false.
        if (r.status() == LoadResult::Status::Missing) {
            std::fprintf(stderr, "piano-tones: %s: no such file, nothing loaded from it\n", arg.c_str());
        } else if (r.status() == LoadResult::Status::Failed) {
            // A failed file keeps what it added, r.added() tones, but marks the whole load, and
            // convert refuses to write on it.
            out.readError = true;
            std::fprintf(stderr, "piano-tones: %s: %s (%zu tones read before it were kept)\n",
                         arg.c_str(), r.error().toLocal8Bit().constData(), r.added());
        }
    }
    return out;
}

// The letters are case-sensitive: "n" gives 0 and so a usage error.
int tempoFactorOf(const std::string& letter) {
    if (letter == "S") return 50;
    if (letter == "N") return 25;
    if (letter == "F") return 10;
    return 0;
}
