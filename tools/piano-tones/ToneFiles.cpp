#include "ToneFiles.h"

#include <QFile>
#include <cstdio>

#include "core/tones/ToneFile.h"

LoadedTones loadToneFiles(const std::vector<std::string>& paths) {
    LoadedTones out;
    for (const std::string& arg : paths) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(arg));
        const ToneFile::LoadResult r = ToneFile::Load(path, out.tones);
        out.badLines.append(r.badLines);
        if (r.status == ToneFile::LoadResult::Status::Missing) {
            std::fprintf(stderr, "piano-tones: %s: no such file, nothing loaded from it\n", arg.c_str());
        } else if (r.status == ToneFile::LoadResult::Status::Failed) {
            out.readError = true;
            std::fprintf(stderr, "piano-tones: %s: %s (%zu tones read before it were kept)\n",
                         arg.c_str(), r.error.toLocal8Bit().constData(), r.added);
        }
    }
    return out;
}
