#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// The file system as the tone files need it: a regular file opened for reading, and a
// file replaced whole or not at all.
class InputFile {
public:
    enum class State {
        Open,
        Missing,  // nothing at that path
        Failed,   // see error()
    };

    // Opens the file at path. Only a regular file is opened: a device or a pipe may never end.
    explicit InputFile(const QString& path);
    // Reads a descriptor that is already open (and closes it at the end), whatever it is.
    explicit InputFile(int fd) : m_fd(fd), m_state(fd >= 0 ? State::Open : State::Missing) {}
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    State state() const { return m_state; }
    // The reason when Failed, e.g. "Is a directory".
    const QString& error() const { return m_error; }
    // The size the file had when it was opened.
    qint64 size() const { return m_size; }

    // Reads the next piece into buffer: the bytes read, 0 at the end of the file, -1 after
    // an error, which error() then names. A file that has no data now (EAGAIN: a
    // non-blocking special file) is an error too, not a reason to ask again and again.
    qint64 read(char* buffer, std::size_t size);

private:
    void fail(QString error);

    int m_fd = -1;
    State m_state = State::Missing;
    QString m_error;
    qint64 m_size = 0;
};

// Writes bytes to path: they go to a temporary file beside the target, which replaces the
// target in one rename once every write, the flush to the disk and the close have
// worked, so an existing file is either replaced whole or left as it was. A symbolic link
// is written through to the file it names when the user may write that file; the file
// keeps its owner and mode; a link to nothing is refused. Empty when the file was written,
// else the reason.
QString replaceFile(const QString& path, const QByteArray& bytes);

// Writes bytes to path the same way, replacing whatever file or link stands there: a link
// is replaced by the file, never written through. A folder, a device or a pipe at path is
// refused. Empty when the file was written, else the reason.
QString replaceEntry(const QString& path, const QByteArray& bytes);
