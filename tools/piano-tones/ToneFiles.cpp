#include "ToneFiles.h"

#include <QFile>
#include <cstdio>

#include "core/tones/ToneFile.h"

LoadedTones loadToneFiles(const std::vector<std::string>& paths) {
    LoadedTones out;
    for (const std::string& arg : paths) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(arg));
        const LoadResult r = ToneFile::load(path, out.tones);
        out.badLines.append(r.badLines());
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
