#include "core/tones/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/text/FileNames.h"

namespace {

QString reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace

InputFile::InputFile(const QString& path) {
    if (path.isEmpty()) return;
    // O_NONBLOCK: opening a FIFO must not hang; only regular files are read.
    m_fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) fail(reason(error));
        return;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        fail(reason(errno));
    } else if (S_ISDIR(st.st_mode)) {
        fail(reason(EISDIR));
    } else if (!S_ISREG(st.st_mode)) {
        fail(QStringLiteral("Not a regular file"));
    } else {
        m_state = State::Open;
        m_size = st.st_size;
    }
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

void InputFile::fail(QString error) {
    m_state = State::Failed;
    m_error = std::move(error);
}

qint64 InputFile::read(char* buffer, std::size_t size) {
    if (m_state != State::Open) return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        fail(reason(errno));
        return -1;
    }
}

namespace {

// Writes bytes to a temporary file beside target and renames it over target once every
// write, the flush to the disk and the close have worked. existing, when given, is what
// stands at target now: the new file keeps its owner and mode.
QString writeAndRename(const QByteArray& target, const QByteArray& bytes, const struct stat* existing) {
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = (slash < 0 ? QByteArray() : target.left(slash + 1)) + ".piano-save-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return reason(errno);
    const auto failWith = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return reason(error);
    };
    if (existing) {
        // Root may replace another user's file: it stays theirs, with its mode.
        if (existing->st_uid != ::geteuid() && ::fchown(fd, existing->st_uid, existing->st_gid) != 0)
            return failWith(errno);
        if (::fchmod(fd, existing->st_mode & 07777) != 0) return failWith(errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) return failWith(errno);
    }
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWith(n < 0 ? errno : EIO);
        done += n;
    }
    if (::fsync(fd) != 0) return failWith(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return reason(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return reason(error);
    }
    return {};
}

}  // namespace

QString replaceFile(const QString& path, const QByteArray& bytes) {
    // A link is written through to the file it names, which keeps its owner and mode.
    QByteArray target = FileNames::encode(path);
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return reason(EISDIR);
        if (!S_ISREG(st.st_mode)) return QStringLiteral("Not a regular file");
        if (::access(target.constData(), W_OK) != 0) return reason(errno);
        char* real = ::realpath(target.constData(), nullptr);
        if (!real) return reason(errno);
        target = real;
        std::free(real);
    } else if (struct stat link {}; ::lstat(target.constData(), &link) == 0) {
        return QStringLiteral("A link to a file that does not exist");
    }
    return writeAndRename(target, bytes, exists ? &st : nullptr);
}

QString replaceEntry(const QString& path, const QByteArray& bytes) {
    // What stands at path itself counts, never what a link there names.
    const QByteArray target = FileNames::encode(path);
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return reason(EISDIR);
        if (S_ISREG(st.st_mode)) return writeAndRename(target, bytes, &st);
        if (!S_ISLNK(st.st_mode)) return QStringLiteral("Not a regular file");
    }
    return writeAndRename(target, bytes, nullptr);
}
