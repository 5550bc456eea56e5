#include "core/tones/ToneFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <system_error>
#include <vector>

#include "core/text/PathText.h"
#include "core/tones/ToneReader.h"
#include "core/tones/ToneWriter.h"

namespace ToneFile {
namespace {

QString reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace

LoadResult load(const QString& path, ToneList& tones) {
    if (path.isEmpty()) return {};
    const std::size_t before = tones.size();

    // O_NONBLOCK: opening a FIFO must not hang; only regular files are read below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {};
        return {LoadResult::Status::Failed, reason(error), {}, 0};
    }

    LoadResult::Status status = LoadResult::Status::Failed;
    QString error;
    QStringList badLines;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = reason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = reason(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        // A device or a pipe may never end; a tone file is always a plain file.
        error = QStringLiteral("Not a regular file");
    } else {
        ToneReader reader(tones);
        std::vector<char> buffer(std::size_t(256) * 1024);
        status = LoadResult::Status::Read;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n > 0) {
                reader.feed(buffer.data(), std::size_t(n));
                continue;
            }
            if (n == 0) {
                reader.finish();
                break;
            }
            if (errno == EINTR || errno == EAGAIN) continue;
            // The tones of the complete lines read so far stay; the cut line is dropped.
            status = LoadResult::Status::Failed;
            error = reason(errno);
            break;
        }
        badLines = reader.badLines();
    }
    ::close(fd);
    return {status, error, badLines, tones.size() - before};
}

QString mtfFileName(const QString& fileName) {
    return PathText::withExtension(fileName, QStringLiteral(".mtf"));
}

SaveResult save(const QString& fileName, const ToneList& tones, const QString& songName) {
    const QString path = mtfFileName(fileName);
    if (tones.empty()) return {SaveResult::Status::NothingToSave, path};

    const QByteArray text = ToneWriter::fileText(tones, songName);
    // QSaveFile writes a temporary file in the target's folder and renames it over the
    // target on commit; until then the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {SaveResult::Status::Failed, path, file.errorString()};
    if (file.write(text) != text.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {SaveResult::Status::Failed, path, error};
    }
    if (!file.commit()) return {SaveResult::Status::Failed, path, file.errorString()};
    return {SaveResult::Status::Saved, path};
}

}  // namespace ToneFile
