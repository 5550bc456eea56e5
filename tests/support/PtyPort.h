#pragma once

#include <QFile>
#include <QString>

#include "device/PortRegistry.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"

// A machine whose serial ports are pseudo-terminals registered in a ports folder of its
// own; its sysfs is empty, so this machine's real ports stay out of every list. It starts
// with one port, `device`, registered as COM<number>; the test plays the device on the
// pty's master end.
class PtyPort {
public:
    explicit PtyPort(int number) {
        tmp.mkdir(QStringLiteral("ports"));
        m_ok = device.ok() && device.linkAs(portsFolder(), number);
    }

    bool ok() const { return m_ok; }
    QString portsFolder() const { return tmp.file(QStringLiteral("ports")); }
    PortRegistry registry() const {
        return PortRegistry({tmp.file(QStringLiteral("sys")), QStringLiteral("/dev"), portsFolder()});
    }
    // Takes COM<number> out of the ports folder again.
    void unregister(int number) const {
        QFile::remove(portsFolder() + QStringLiteral("/COM") + QString::number(number));
    }

    TempDir tmp;
    PtyPair device;

private:
    bool m_ok = false;
};
