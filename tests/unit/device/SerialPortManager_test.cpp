#include <gtest/gtest.h>

#include <stdio.h>

#include <QElapsedTimer>

#include "support/PtyPort.h"
#include "support/QtPrint.h"

#include "device/DeviceLine.h"
#include "device/SerialLine.h"
#include "device/SerialPortManager.h"

namespace {

// The manager over a machine whose only port is a pty registered as COM5.
class SerialPortManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.ok()); }

    bool connect() { return ports.openPort(5) && DeviceLine::setUp(ports); }

    PtyPort machine{5};
    PtyPair& pty = machine.device;
    SerialPortManager ports{machine.registry()};
};

QString run(const QString& command) {
    QString out;
    if (FILE* f = ::popen(command.toLocal8Bit().constData(), "r")) {
        char buf[512];
        while (::fgets(buf, sizeof buf, f)) out += QString::fromLocal8Bit(buf);
        ::pclose(f);
    }
    return out;
}

}  // namespace

TEST_F(SerialPortManagerTest, ListsThePortsOfItsRegistry) {
    const QList<PortInfo> list = ports.listPorts();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "COM5");
    EXPECT_EQ(list[0].devicePath, pty.slavePath());
    EXPECT_FALSE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "");
}

TEST_F(SerialPortManagerTest, SendTextWritesTheTextThenLfCr) {
    ASSERT_TRUE(connect());
    EXPECT_TRUE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "COM5");
    EXPECT_EQ(ports.devicePath(), pty.slavePath());
    ports.sendText("AT");
    EXPECT_EQ(pty.readAll(), QByteArray::fromHex("41540a0d"));

    // Bytes a terminal would otherwise act on pass unchanged both ways.
    const QByteArray awkward = QByteArray::fromHex("000d0a1113ff037f");
    ports.sendText(awkward);
    EXPECT_EQ(pty.readAll(), awkward + "\n\r");
    pty.write(awkward);
    EXPECT_EQ(ports.readText(), awkward);
}

TEST_F(SerialPortManagerTest, EmptyTextOrNoPortWritesNothingAndKeepsReceptionOn) {
    ports.setReadHandler([](const QByteArray&) {});
    ports.sendText("AT");  // no port yet
    ASSERT_TRUE(connect());
    ports.sendText("");
    EXPECT_EQ(pty.readAll(), QByteArray());
    EXPECT_TRUE(ports.isReceiving());
    ports.sendText("x");
    EXPECT_TRUE(ports.isReceiving());
    EXPECT_EQ(pty.readAll(), QByteArray("x\n\r"));
}

TEST_F(SerialPortManagerTest, ReadsAtMostEightyBytesAPiece) {
    ASSERT_TRUE(connect());
    QByteArray hundred;
    for (int i = 0; i < 100; ++i) hundred.append(char(i));
    pty.write(hundred);
    EXPECT_EQ(ports.readText(), hundred.left(80));
    EXPECT_EQ(ports.readText(), hundred.mid(80));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_GE(t.elapsed(), 25);  // waited for the read time-out
}

TEST_F(SerialPortManagerTest, TheLineIsRaw8N1At115200WhileHeld) {
    ASSERT_TRUE(connect());
    // As root TIOCEXCL lets stty in; otherwise ask through the pty's other end, which
    // reports the same settings.
    QString settings = run(QStringLiteral("stty -F %1 -a 2>/dev/null").arg(pty.slavePath()));
    if (settings.isEmpty())
        settings = run(QStringLiteral("stty -a <&%1").arg(pty.master()));
    for (const char* word : {"speed 115200 baud", " cs8", "-parenb", "-cstopb", "-crtscts", "-ixon",
                             "-ixoff", "-icanon", "-echo", "-opost", "clocal"})
        EXPECT_TRUE(settings.contains(QLatin1String(word))) << word << " in " << settings.toStdString();
}

TEST_F(SerialPortManagerTest, AHeldPortCannotBeOpenedTwice) {
    ASSERT_TRUE(connect());
    SerialLine other;
    EXPECT_FALSE(other.open(pty.slavePath()));
    EXPECT_EQ(other.errorText(), "in use by another program");

    ports.closePort();
    EXPECT_FALSE(ports.isConnected());
    // Closing released the lock and the exclusive flag.
    EXPECT_TRUE(other.open(pty.slavePath()));
    EXPECT_FALSE(ports.openPort(5));
    EXPECT_FALSE(ports.isConnected());
}

TEST_F(SerialPortManagerTest, OpenFailsForPortsThatAreNotListedOrNotTerminals) {
    EXPECT_FALSE(ports.openPort(6));
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(ports.openDevice(QStringLiteral("/dev/null")));  // not a terminal
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(DeviceLine::setUp(ports));
    EXPECT_EQ(ports.readText(), QByteArray());
    ports.closePort();  // nothing held: nothing happens
}

TEST_F(SerialPortManagerTest, ADeviceOpenedByItsPathIsNamedByIt) {
    ASSERT_TRUE(ports.openDevice(pty.slavePath()));
    EXPECT_EQ(ports.portName(), pty.slavePath());
    ports.sendText("ok");
    EXPECT_EQ(pty.readAll(), QByteArray("ok\n\r"));
}

TEST_F(SerialPortManagerTest, RefusedSettingsAreReportedButTheRestIsStillSet) {
    ASSERT_TRUE(ports.openPort(5));
    EXPECT_FALSE(ports.setUpLine(123457, 30, 40));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_GE(t.elapsed(), 35);
    EXPECT_TRUE(ports.setUpLine(9600, 30, 30));
}

TEST_F(SerialPortManagerTest, OpeningAgainClosesTheHeldPortFirst) {
    ASSERT_TRUE(connect());
    // Connect on the held port's own entry: it is closed and opened again.
    EXPECT_TRUE(ports.openPort(5));
    EXPECT_TRUE(ports.isConnected());
    ports.sendText("ok");
    EXPECT_EQ(pty.readAll(), QByteArray("ok\n\r"));
}

TEST_F(SerialPortManagerTest, AWriteToAVanishedPortClosesItAndReportsOnce) {
    QStringList lost;
    ports.setPortLostHandler([&](const QString& name) { lost << name; });
    ASSERT_TRUE(connect());
    pty.closeMaster();
    ports.sendText("AT");
    EXPECT_FALSE(ports.isConnected());
    ports.sendText("AT");
    EXPECT_EQ(ports.readText(), QByteArray());
    EXPECT_EQ(lost, QStringList{"COM5"});
}

TEST_F(SerialPortManagerTest, AManagerThatGoesReleasesItsPort) {
    {
        SerialPortManager other(machine.registry());
        ASSERT_TRUE(other.openPort(5));
    }
    EXPECT_TRUE(connect());
}
