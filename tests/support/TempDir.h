#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// A real folder under /tmp for one test, removed afterwards.
class TempDir {
public:
    QString path() const { return m_dir.path(); }
    // Path inside the folder ("a/b.txt"), with the folder's own delimiter.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString p = file(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return p;
    }
    QString mkdir(const QString& name) const {
        QDir().mkpath(file(name));
        return file(name);
    }

private:
    QTemporaryDir m_dir;
};
