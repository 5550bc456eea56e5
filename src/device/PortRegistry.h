#pragma once

#include <QList>
#include <QString>
#include <optional>

// One serial port as the program lists it.
struct PortInfo {
    QString name;         // "COM" + number, e.g. "COM34"
    int number = 0;       // the number after "COM"
    QString devicePath;   // what is opened, e.g. "/dev/ttyUSB1" or a pty "/dev/pts/4"
    QString description;  // the USB product where the system names it, else empty
    QString serial;       // the USB device's serial number where it has one, else empty
};

// The serial ports of this machine under stable "COM" numbers.
//
// The connection page shows and parses the number after "COM", so every port gets one,
// fixed by the kind of device and its kernel index:
//
//   | device               | number        | kept when                                   |
//   |----------------------|---------------|---------------------------------------------|
//   | /dev/ttyS k  (k<32)  | COM k+1       | the UART is really there (see below)        |
//   | /dev/ttyUSB k (k<32) | COM k+33      | sysfs shows its device                      |
//   | /dev/ttyACM k        | COM k+65      | sysfs shows its device                      |
//   | link COM<n> in the   | COM n         | it leads to a character device              |
//   | ports folder         |               |                                             |
//
// The kernel creates ttyS0..ttyS31 whether or not a UART sits behind them; a port is kept
// when sysfs reports a known UART type (its "type" attribute is not 0) or, where the
// attribute is missing, an I/O port or memory address. A port that carries the system
// console (sysfs class/tty/console/active) is left out.
//
// The ports folder ($XDG_CONFIG_HOME/piano/ports, normally ~/.config/piano/ports) is how
// a pseudo-terminal, a device under an unusual name or a renamed device is registered:
// a symbolic link named COM<n> that points to the device, for example
//     ln -s /dev/pts/5 ~/.config/piano/ports/COM7
// A link takes the place of a device of the same number. Links that lead nowhere are
// not listed. The device emulator (tools/device-emulator) registers itself there.
class PortRegistry {
public:
    struct Places {
        QString sysfsRoot = QStringLiteral("/sys");
        QString devRoot = QStringLiteral("/dev");
        QString portsFolder;  // empty: no ports folder
    };

    PortRegistry() = default;
    explicit PortRegistry(Places places) : m_places(std::move(places)) {}

    // The places of the running program: /sys, /dev and the user's ports folder. The
    // environment variable PIANO_SYSFS_ROOT replaces /sys, so a test run can hide this
    // machine's own ports (the list then holds the ports folder's links only).
    static PortRegistry forUser();
    // $XDG_CONFIG_HOME/piano/ports, or ~/.config/piano/ports.
    static QString userPortsFolder();

    const Places& places() const { return m_places; }

    // Every port, sorted by name as text without regard to case (COM10 before COM2).
    QList<PortInfo> list() const;
    std::optional<PortInfo> find(int number) const;

    // Parses "COM<n>" (letters in any case, n decimal, 1..2147483647); nullopt otherwise.
    static std::optional<int> parseName(const QString& name);

private:
    Places m_places;
};
