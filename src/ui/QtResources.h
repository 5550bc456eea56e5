#pragma once

#include "app/ports/Resources.h"

// The user's Documents folder (the XDG documents folder) and the resources compiled into
// the program.
class QtResources : public Resources {
public:
    QString documentsFolder() override;
    QByteArray readResource(const QString& name) override;
};
