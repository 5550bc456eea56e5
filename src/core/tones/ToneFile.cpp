/*
 * Loads and saves tone files by path. Load opens an InputFile, streams it in 256 KiB blocks
 * through a ToneReader that appends to the caller's list, and reports how many tones it added.
 * Save derives the ".mtf" path and passes ToneWriter's text to replaceFile.
 */
#include "core/tones/ToneFile.h"

#include <vector>

#include "core/text/PathText.h"
#include "core/tones/FileAccess.h"
#include "core/tones/ToneReader.h"
#include "core/tones/ToneWriter.h"

namespace ToneFile {

LoadResult load(const QString& path, ToneList& tones) {
    InputFile file(path);
    // A missing file is reported apart from other open errors.
    if (file.state() != InputFile::State::Open) return {file.state() == InputFile::State::Missing ? LoadResult::Status::Missing : LoadResult::Status::Failed, file.error(), {}, 0};

    // The list may already hold tones, so only those appended by this call are counted.
    const std::size_t before = tones.size();
    ToneReader reader(tones);
    std::vector<char> buffer(std::size_t(256) * 1024);
    qint64 n = 0;
    while ((n = file.read(buffer.data(), buffer.size())) > 0) reader.feed(buffer.data(), std::size_t(n));
    // After a read error the tones of the complete lines read so far stay; the cut line
    // is dropped.
    if (n == 0) reader.finish();
    // A negative n means a read error. In that case finish is never called.
    const LoadResult::Status status = n == 0 ? LoadResult::Status::Read : LoadResult::Status::Failed;
    return {status, file.error(), reader.badLines(), tones.size() - before, {}, reader.sawBinary()};
}

QString mtfFileName(const QString& fileName) {
    return PathText::withExtension(fileName, QStringLiteral(".mtf"));
}

SaveResult save(const QString& fileName, const ToneList& tones, const QString& songName) {
    const QString path = mtfFileName(fileName);
    // An empty list leaves the disk untouched but still reports the path.
    if (tones.empty()) return {SaveResult::Status::NothingToSave, path};
    const QString error = replaceFile(path, ToneWriter::fileText(tones, songName));
    // An empty error string from replaceFile counts as success.
    return {error.isEmpty() ? SaveResult::Status::Saved : SaveResult::Status::Failed, path, error};
}

}  // namespace ToneFile
