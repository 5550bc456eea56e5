#pragma once

#include <QString>

// What saving a tone list did: the file written (or that could not be written) and the
// reason when it failed.
class SaveResult {
public:
    enum class Status { Saved, NothingToSave, Failed };

    SaveResult() = default;
    SaveResult(Status status, QString path, QString error = {})
        : m_status(status), m_path(std::move(path)), m_error(std::move(error)) {}

    Status status() const { return m_status; }
    const QString& path() const { return m_path; }
    // The reason when Failed.
    const QString& error() const { return m_error; }

private:
    Status m_status = Status::NothingToSave;
    QString m_path;
    QString m_error;
};
