#include "ToneFiles.h"

#include <QFile>
#include <cstdio>

#include "core/tones/ToneFiles.h"

LoadedTones loadToneFiles(const std::vector<std::string>& paths, int tempoFactor) {
    LoadedTones out;
    for (const std::string& arg : paths) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(arg));
        const LoadResult r = ToneFiles::load(path, out.tones, tempoFactor);
        out.badLines.append(r.badLines());
        for (const QString& change : r.changes())
            std::fprintf(stderr, "piano-tones: %s: %s\n", arg.c_str(), change.toLocal8Bit().constData());
        if (r.status() == LoadResult::Status::Missing) {
            std::fprintf(stderr, "piano-tones: %s: no such file, nothing loaded from it\n", arg.c_str());
        } else if (r.status() == LoadResult::Status::Failed) {
            out.readError = true;
            std::fprintf(stderr, "piano-tones: %s: %s (%zu tones read before it were kept)\n",
                         arg.c_str(), r.error().toLocal8Bit().constData(), r.added());
        }
    }
    return out;
}

int tempoFactorOf(const std::string& letter) {
    if (letter == "S") return 50;
    if (letter == "N") return 25;
    if (letter == "F") return 10;
    return 0;
}
