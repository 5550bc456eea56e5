#pragma once

#include <QByteArray>
#include <QString>

// Where the program's files live and what it carries inside.
class Resources {
public:
    virtual ~Resources() = default;

    // The user's Documents folder, without a trailing delimiter.
    virtual QString documentsFolder() = 0;
    // The embedded data resource of that name (letter case ignored); empty when absent.
    virtual QByteArray readResource(const QString& name) = 0;
};
