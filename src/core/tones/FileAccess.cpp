#include "core/tones/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <system_error>

namespace {

QString reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace

InputFile::InputFile(const QString& path) {
    if (path.isEmpty()) return;
    // O_NONBLOCK: opening a FIFO must not hang; only regular files are read.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
        if (errno == EINTR || errno == EAGAIN) continue;
        fail(reason(errno));
        return -1;
    }
}

QString replaceFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes a temporary file in the target's folder and renames it over the
    // target on commit; until then the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}
