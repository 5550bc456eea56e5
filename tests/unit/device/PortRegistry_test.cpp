/*
 * Tests PortRegistry against a fake machine: a sysfs-like tree under "sys" and a folder of COMn
 * links, both inside one temporary folder. The registry is built from three paths: the sys root,
 * "/dev" and the ports folder. list() merges tty entries from the tree with links from the ports
 * folder, numbers them, drops entries that are not real ports, and sorts the result. find() looks
 * up one number. Further tests check parseName on its own and how userPortsFolder follows
 * XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/QtPrint.h"
#include "support/TempDir.h"

#include "device/PortRegistry.h"

namespace {

// A fake machine: a sysfs tree and a ports folder under one temporary folder.
class FakeMachine {
public:
    // Creating both folders up front means an untouched machine lists nothing, instead of failing
    // on a missing folder.
    FakeMachine() {
        tmp.mkdir(QStringLiteral("sys/class/tty"));
        tmp.mkdir(QStringLiteral("ports"));
    }

    // Only sys and ports are fake, so tty entries are expected under the real "/dev" prefix, as in
    // "/dev/ttyS0".
    PortRegistry registry() const {
        return PortRegistry({tmp.file(QStringLiteral("sys")), QStringLiteral("/dev"),
                             tmp.file(QStringLiteral("ports"))});
    }

    // A tty class entry with the given attribute files.
    QString tty(const QString& name, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) const {
        // Each value gets a trailing newline, as sysfs attribute files have.
        const QString dir = tmp.mkdir(QStringLiteral("sys/class/tty/") + name);
        for (const auto& [file, value] : attrs)
            tmp.write(QStringLiteral("sys/class/tty/") + name + QLatin1Char('/') + QLatin1String(file),
                      QByteArray(value) + '\n');
        return dir;
    }

    // A tty with a device link into a USB interface of a device with these attributes.
    void usbTty(const QString& name, const QString& usbDevice,
                std::initializer_list<std::pair<const char*, const char*>> usbAttrs) const {
        // The attributes go on the USB device folder, one level above the interface folder that
        // the device link points at. The expected descriptions therefore come from the interface's
        // parent.
        const QString dir = tty(name);
        const QString iface = tmp.mkdir(QStringLiteral("sys/devices/usb1/") + usbDevice +
                                        QStringLiteral("/") + usbDevice + QStringLiteral(":1.0"));
        for (const auto& [file, value] : usbAttrs)
            tmp.write(QStringLiteral("sys/devices/usb1/") + usbDevice + QLatin1Char('/') +
                          QLatin1String(file),
                      QByteArray(value) + '\n');
        QFile::link(iface, dir + QStringLiteral("/device"));
    }

    void link(const QString& name, const QString& target) const {
        // The target may be missing or a plain file, which the dangling and non-device cases rely
        // on.
        QFile::link(target, tmp.file(QStringLiteral("ports/") + name));
    }

    TempDir tmp;
};

QStringList names(const QList<PortInfo>& ports) {
    QStringList out;
    for (const auto& p : ports) out << p.name;
    return out;
}

}  // namespace

// Sorting is by text and ignores case, so COM10 comes before COM2. The link "com1" is listed as
// "COM1", so names come out in upper case.
TEST(PortRegistry, NamesSortAsTextWithoutRegardToCase) {
    FakeMachine m;
    for (const char* n : {"COM2", "COM10", "com1"}) m.link(QLatin1String(n), QStringLiteral("/dev/null"));
    EXPECT_EQ(names(m.registry().list()), (QStringList{"COM1", "COM10", "COM2"}));

    FakeMachine m2;
    m2.link(QStringLiteral("COM3"), QStringLiteral("/dev/null"));
    m2.link(QStringLiteral("COM12"), QStringLiteral("/dev/null"));
    EXPECT_EQ(names(m2.registry().list()), (QStringList{"COM12", "COM3"}));
}

// A missing sys or ports folder gives an empty list, not an error, and so does an empty fake tree.
TEST(PortRegistry, NoPortsGiveAnEmptyList) {
    EXPECT_TRUE(PortRegistry({QStringLiteral("/nonexistent/sys"), QStringLiteral("/dev"),
                              QStringLiteral("/nonexistent/ports")})
                    .list()
                    .isEmpty());
    FakeMachine m;
    EXPECT_TRUE(m.registry().list().isEmpty());
}

// Expected numbers: ttyS0 becomes COM1, ttyS3 becomes COM4, ttyUSB0 becomes COM33 and ttyACM1
// becomes COM66. An entry with type 0, the active console, one with port 0x0, a USB tty without a
// device link, and names outside the ttyS range or off pattern are all left out.
TEST(PortRegistry, DevicesGetStableNumbersAndOnlyRealOnesAreListed) {
    FakeMachine m;
    m.tty(QStringLiteral("ttyS0"), {{"type", "4"}, {"port", "0x3F8"}});
    m.tty(QStringLiteral("ttyS1"), {{"type", "0"}, {"port", "0x2F8"}});  // empty UART slot
    m.tty(QStringLiteral("ttyS2"), {{"type", "4"}, {"port", "0x3E8"}});  // the system console
    // The console entry's "active" list names ttyS2, which excludes ttyS2.
    m.tty(QStringLiteral("console"), {{"active", "tty0 ttyS2"}});
    m.tty(QStringLiteral("ttyS3"), {{"port", "0x2E8"}});                 // no type attribute
    m.tty(QStringLiteral("ttyS4"), {{"port", "0x0"}});                   // neither
    m.tty(QStringLiteral("ttyS40"), {{"type", "4"}});                    // beyond the ttyS range
    m.usbTty(QStringLiteral("ttyUSB0"), QStringLiteral("1-1"),
             {{"idVendor", "0403"}, {"idProduct", "6001"}, {"manufacturer", "FTDI"},
              {"product", "FT232R USB UART"}, {"serial", "A50285BI"}});
    m.tty(QStringLiteral("ttyUSB2"));  // no device behind it
    m.usbTty(QStringLiteral("ttyACM1"), QStringLiteral("1-2"),
             {{"idVendor", "2341"}, {"idProduct", "0043"}});
    // A name with no digits, an index with a leading zero, or the plain tty prefix is not listed.
    m.tty(QStringLiteral("tty5"));
    m.tty(QStringLiteral("ttyS"));
    m.tty(QStringLiteral("ttyS01"));

    const auto ports = m.registry().list();
    // Text order puts COM33 before COM4.
    ASSERT_EQ(names(ports), (QStringList{"COM1", "COM33", "COM4", "COM66"}));
    EXPECT_EQ(ports[0].devicePath, "/dev/ttyS0");
    // A port with no USB device behind it has an empty description.
    EXPECT_EQ(ports[0].description, "");
    EXPECT_EQ(ports[1].devicePath, "/dev/ttyUSB0");
    // The format is manufacturer, product, then vendor:product and serial in parentheses.
    EXPECT_EQ(ports[1].description, "FTDI FT232R USB UART (0403:6001, serial A50285BI)");
    EXPECT_EQ(ports[2].devicePath, "/dev/ttyS3");
    EXPECT_EQ(ports[3].number, 66);
    EXPECT_EQ(ports[3].devicePath, "/dev/ttyACM1");
    // With only the two ids, the description is just the parenthesised pair.
    EXPECT_EQ(ports[3].description, "(2341:0043)");
}

// The link COM1 takes over the number that ttyS0 would get. COM007 is read as 7 and listed as
// COM7. A dangling link and a link to a plain file are dropped, and every malformed name is
// ignored.
TEST(PortRegistry, PortsFolderLinksRegisterDevicesAndReplaceOnesOfTheSameNumber) {
    FakeMachine m;
    m.tty(QStringLiteral("ttyS0"), {{"type", "4"}});
    m.link(QStringLiteral("COM1"), QStringLiteral("/dev/zero"));      // replaces ttyS0
    m.link(QStringLiteral("COM007"), QStringLiteral("/dev/null"));    // leading zeros
    m.link(QStringLiteral("COM8"), m.tmp.file(QStringLiteral("gone")));  // dangling
    m.tmp.write(QStringLiteral("plain"), "x");
    m.link(QStringLiteral("COM9"), m.tmp.file(QStringLiteral("plain")));  // not a device
    // Zero, no digits, a non-digit, a sign, an overflow, a prefix and a suffix must all be
    // rejected.
    for (const char* bad : {"COM0", "COM", "COMx", "COM-3", "COM99999999999", "XCOM5", "COM5.lnk"})
        m.link(QLatin1String(bad), QStringLiteral("/dev/null"));

    const auto ports = m.registry().list();
    ASSERT_EQ(names(ports), (QStringList{"COM1", "COM7"}));
    EXPECT_EQ(ports[0].devicePath, "/dev/zero");
    // devicePath is the link's target, not the link itself.
    EXPECT_EQ(ports[1].devicePath, "/dev/null");
    ASSERT_TRUE(m.registry().find(7).has_value());
    EXPECT_EQ(m.registry().find(7)->name, "COM7");
    // find(8) is empty because the dangling COM8 was never listed.
    EXPECT_FALSE(m.registry().find(8).has_value());
}

// Accepted: a case-insensitive COM prefix followed only by ASCII decimal digits, from 1 to
// INT_MAX. 2147483648 exceeds int and is rejected, and so is the non-ASCII digit.
TEST(PortRegistry, ParsesPortNames) {
    const struct {
        const char* text;
        int number;  // 0: rejected
    } cases[] = {
        {"COM1", 1},  {"com12", 12},         {"CoM2147483647", 2147483647}, {"COM2147483648", 0},
        {"COM0", 0},  {"COM", 0},            {"COM 3", 0},                  {"COM+3", 0},
        {"COM3a", 0}, {"COM\xd9\xa3", 0},  // an Arabic-Indic digit three
    };
    for (const auto& c : cases) {
        const auto n = PortRegistry::parseName(QString::fromUtf8(c.text));
        // value_or(0) maps a rejection to 0, which no accepted name yields.
        EXPECT_EQ(n.value_or(0), c.number) << c.text;
    }
}

// An empty XDG_CONFIG_HOME counts as unset and falls back to ~/.config. The saved value is
// restored afterwards, and isNull tells unset apart from set-but-empty.
TEST(PortRegistry, UserPortsFolderFollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(PortRegistry::userPortsFolder(), "/tmp/cfg/piano/ports");
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(PortRegistry::userPortsFolder(), QDir::homePath() + "/.config/piano/ports");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
