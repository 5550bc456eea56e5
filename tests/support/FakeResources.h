#pragma once

#include <QByteArray>
#include <QString>
#include <map>

#include "app/ports/Resources.h"

// A Documents folder and embedded resources that the test chooses.
class FakeResources : public Resources {
public:
    QString documentsFolder() override { return documents; }
    QByteArray readResource(const QString& name) override {
        auto it = resources.find(name.toUpper());
        return it == resources.end() ? QByteArray() : it->second;
    }

    QString documents = QStringLiteral("/nonexistent/Documents");
    std::map<QString, QByteArray> resources;  // name (upper case) -> bytes
};
