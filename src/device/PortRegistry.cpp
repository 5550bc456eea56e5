/*
 * Lists the serial ports it finds under COM names. Each sysfs tty class entry maps to a fixed
 * range: ttyS0..31 to COM1..32, ttyUSB0..31 to COM33..64, ttyACMn to COM65+n. Entries named "COMn"
 * in the user's ports folder, when they resolve to a character device, are added after that and
 * replace a sysfs port with the same number. The list comes back sorted by name, and find builds
 * it anew on each call.
 */
#include "device/PortRegistry.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString readAttribute(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Trimmed, so the newline at the end of a sysfs attribute is dropped; a file that cannot be
    // opened gives an empty string.
    return QString::fromUtf8(f.readAll()).trimmed();
}

// An attribute holding a number in decimal or with a 0x prefix; 0 when absent.
qulonglong numericAttribute(const QString& path) {
    const QString text = readAttribute(path);
    bool ok = false;
    // Base 0 lets Qt take a "0x" prefix as hexadecimal (and a leading 0 as octal); text that is
    // not a number gives 0.
    const qulonglong v = text.toULongLong(&ok, 0);
    return ok ? v : 0;
}

bool isCharacterDevice(const QString& path) {
    struct stat st {};
    // stat follows links, so a link is judged by what it points to.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A ttyS entry the kernel made for a UART slot: is there a UART?
bool uartPresent(const QString& classDir) {
    // With a "type" attribute, a nonzero type means a UART; otherwise a nonzero I/O port or memory
    // base stands in for it.
    if (QFileInfo::exists(classDir + QStringLiteral("/type")))
        return numericAttribute(classDir + QStringLiteral("/type")) != 0;
    return numericAttribute(classDir + QStringLiteral("/port")) != 0 ||
           numericAttribute(classDir + QStringLiteral("/iomem_base")) != 0;
}

// Manufacturer and product of the USB device a tty belongs to, found by walking up from
// its interface to the folder that holds idVendor.
QString usbDescription(const QString& classDir) {
    QString dir = QFileInfo(classDir + QStringLiteral("/device")).canonicalFilePath();
    // At most four folders upward; an unresolvable "device" link gives an empty path and skips the
    // loop.
    for (int level = 0; level < 4 && !dir.isEmpty() && dir != QStringLiteral("/"); ++level) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) {
            const QString vendor = readAttribute(dir + QStringLiteral("/idVendor"));
            const QString productId = readAttribute(dir + QStringLiteral("/idProduct"));
            QStringList words;
            for (const char* attr : {"/manufacturer", "/product"}) {
                const QString w = readAttribute(dir + QLatin1String(attr));
                if (!w.isEmpty()) words << w;
            }
            QString ids = vendor + QLatin1Char(':') + productId;
            const QString serial = readAttribute(dir + QStringLiteral("/serial"));
            if (!serial.isEmpty()) ids += QStringLiteral(", serial ") + serial;
            words << QLatin1Char('(') + ids + QLatin1Char(')');
            return words.join(QLatin1Char(' '));
        }
        // path() is the parent folder, one level up.
        dir = QFileInfo(dir).path();
    }
    return {};
}

// The serial number of the USB device a tty belongs to, or empty.
QString usbSerial(const QString& classDir) {
    QString dir = QFileInfo(classDir + QStringLiteral("/device")).canonicalFilePath();
    for (int level = 0; level < 4 && !dir.isEmpty() && dir != QStringLiteral("/"); ++level) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) return readAttribute(dir + QStringLiteral("/serial"));
        dir = QFileInfo(dir).path();
    }
    return {};
}

struct Kind {
    const char* prefix;
    // COM number for index 0; the value 1 also marks the UART kind in list().
    int firstNumber;
    int indices;  // indices 0..slots-1 get a number; 0: no limit
};

// Example: ttyUSB3 becomes 33 + 3 = COM36, and ttyUSB32 is skipped because it is past 32 indices.
constexpr Kind kKinds[] = {
    {"ttyS", 1, 32},
    {"ttyUSB", 33, 32},
    {"ttyACM", 65, 0},
};

}  // namespace

std::optional<int> PortRegistry::parseName(const QString& name) {
    // Built once and shared. Up to ten digits fit in a qlonglong before the range check.
    static const QRegularExpression pattern(QStringLiteral("^[Cc][Oo][Mm]([0-9]{1,10})$"));
    const auto m = pattern.match(name);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong n = m.captured(1).toLongLong(&ok);
    if (!ok || n < 1 || n > 2147483647LL) return std::nullopt;
    return int(n);
}

QString PortRegistry::userPortsFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and the home folder's ".config" is used instead.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/piano/ports");
}

PortRegistry PortRegistry::forUser() {
    Places places;
    const QString sysfs = qEnvironmentVariable("PIANO_SYSFS_ROOT");
    // A different sysfs root can be set from outside, for example a test's tree.
    if (!sysfs.isEmpty()) places.sysfsRoot = sysfs;
    places.portsFolder = userPortsFolder();
    return PortRegistry(places);
}

QList<PortInfo> PortRegistry::list() const {
    QMap<int, PortInfo> byNumber;

    const QString classRoot = m_places.sysfsRoot + QStringLiteral("/class/tty");
    // The class folder holds links into the device tree (plain folders in a test's tree).
    const QStringList ttys =
        QDir(classRoot).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // The port that carries the system console (console=ttyS0 on many servers and virtual
    // machines) is not offered: device traffic would mix with the kernel's messages.
    const QStringList consoles = readAttribute(classRoot + QStringLiteral("/console/active"))
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& tty : ttys) {
        if (consoles.contains(tty)) continue;
        for (const Kind& kind : kKinds) {
            const QLatin1String prefix(kind.prefix);
            if (!tty.startsWith(prefix)) continue;
            const QString digits = tty.mid(prefix.size());
            bool ok = false;
            const int index = digits.toInt(&ok);
            // The name must be plain canonical digits: "ttyS01" reads as 1 but "1" differs from
            // "01", so it is dropped. break ends the search over the kinds once a prefix has
            // matched.
            if (!ok || digits.isEmpty() || !digits[0].isDigit() ||
                QString::number(index) != digits)
                break;
            if (kind.indices && index >= kind.indices) break;
            const QString dir = classRoot + QLatin1Char('/') + tty;
            // The kernel creates ttyS entries for empty UART slots, so those need the UART check;
            // USB and ACM ports need only the device link.
            const bool present = kind.firstNumber == 1
                                     ? uartPresent(dir)
                                     : QFileInfo::exists(dir + QStringLiteral("/device"));
            if (!present) break;
            PortInfo info;
            info.number = kind.firstNumber + index;
            info.name = QStringLiteral("COM") + QString::number(info.number);
            info.devicePath = m_places.devRoot + QLatin1Char('/') + tty;
            if (kind.firstNumber != 1) {
                info.description = usbDescription(dir);
                info.serial = usbSerial(dir);
            }
            // The map keeps one port per number, and a later insert replaces an earlier one.
            byNumber.insert(info.number, info);
            break;
        }
    }

    // Read after sysfs, so a user link named after a sysfs number takes its place.
    if (!m_places.portsFolder.isEmpty()) {
        const QDir folder(m_places.portsFolder);
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::System |
                                                     QDir::NoDotAndDotDot | QDir::Hidden)) {
            const auto number = parseName(entry);
            if (!number) continue;
            // Resolves the link chain; a dangling link gives an empty path and is skipped.
            const QString target = QFileInfo(folder.filePath(entry)).canonicalFilePath();
            if (target.isEmpty() || !isCharacterDevice(target)) continue;
            PortInfo info;
            info.number = *number;
            info.name = QStringLiteral("COM") + QString::number(info.number);
            info.devicePath = target;
            byNumber.insert(info.number, info);
        }
    }

    QList<PortInfo> ports = byNumber.values();
    // Names are compared as text, so COM10 comes before COM2.
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.number < b.number;
    });
    return ports;
}

std::optional<PortInfo> PortRegistry::find(int number) const {
    // Each call reads sysfs and the ports folder again through list().
    for (const PortInfo& p : list())
        if (p.number == number) return p;
    return std::nullopt;
}
