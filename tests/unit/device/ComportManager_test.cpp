/*
 * Tests the shared, reference-counted port manager over a temporary folder that acts as a machine
 * whose one listed port, COM5, is a pty, while the test plays the device on the pty's other end.
 * Each test gets the manager from Create in SetUp and gives it back with Free in TearDown. Most
 * tests first open and set up the port, then write or read through the manager and check the bytes
 * that cross the pty. The rest check failure paths: unlisted or non-terminal devices, a port held
 * elsewhere, refused settings, and a port that vanishes mid-use.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <QElapsedTimer>

#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"

#include "device/SerialLine.h"
#include "device/WinComportManager.h"

namespace {

// The manager over a fake machine whose only port is a pty registered as COM5.
class ComportManagerTest : public ::testing::Test {
protected:
    // The pty is linked under the number 5 in the ports folder, which is what lets OpenCOMPort(5)
    // and EnumComPorts find it.
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        tmp.mkdir(QStringLiteral("ports"));
        ASSERT_TRUE(pty.linkAs(tmp.file(QStringLiteral("ports")), 5));
        manager = TWinComportManager::Create(PortRegistry(
            {tmp.file(QStringLiteral("sys")), QStringLiteral("/dev"), tmp.file(QStringLiteral("ports"))}));
    }
    // Free gives back the reference Create took; the first test shows the count rising and falling
    // with these calls.
    void TearDown() override { manager->Free(); }

    // Setup runs only if the open succeeded. Its last argument bounds ReadText's wait: with 30 a
    // read of nothing takes at least 25 ms, and with 40 at least 35 ms.
    bool connect() {
        return manager->OpenCOMPort(5) && manager->SetupCOMPort(115200, 30, 30);
    }

    TempDir tmp;
    PtyPair pty;
    TWinComportManager* manager = nullptr;
};

// Gathers the command's standard output in pieces of up to 512 bytes. The result is empty if popen
// fails, and standard error is not captured.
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

// A second Create hands back the same object and raises the count to 2. Its Free lowers it to 1
// without clearing the shared ComportManager pointer.
TEST_F(ComportManagerTest, IsTheOneSharedManager) {
    EXPECT_EQ(ComportManager, manager);
    EXPECT_EQ(manager->UnitFileName(), "TWinComportManager");
    EXPECT_TRUE(manager->SendStringWithNLCR());
    TWinComportManager* again = TWinComportManager::Create();
    EXPECT_EQ(again, manager);
    EXPECT_EQ(TWinComportManager::RefCount(), 2);
    again->Free();
    EXPECT_EQ(TWinComportManager::RefCount(), 1);
    EXPECT_EQ(ComportManager, manager);

    QStringList ports{QStringLiteral("old")};
    // The list's old content is replaced, not appended to.
    manager->EnumComPorts(ports);
    EXPECT_EQ(ports, QStringList{"COM5"});
}

TEST_F(ComportManagerTest, SendTextWritesTheTextThenLfCr) {
    ASSERT_TRUE(connect());
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_EQ(manager->ConnectedPortName(), "COM5");
    manager->SendText("AT");
    // With the suffix on by default, "AT" goes out as its two bytes, then LF and CR.
    EXPECT_EQ(pty.readAll(), QByteArray::fromHex("41540a0d"));

    // Bytes a terminal would otherwise act on pass unchanged both ways.
    const QByteArray awkward = QByteArray::fromHex("000d0a1113ff037f");
    // With the suffix off, the bytes go out exactly as given.
    manager->SetSendStringWithNLCR(false);
    manager->SendText(awkward);
    EXPECT_EQ(pty.readAll(), awkward);
    pty.write(awkward);
    EXPECT_EQ(manager->ReadText(), awkward);
}

TEST_F(ComportManagerTest, EmptyTextOrNoPortWritesNothingAndKeepsTheHandler) {
    int calls = 0;
    manager->SetOnReadString([&](const QByteArray&) { ++calls; });
    manager->SendText("AT");  // no port yet
    ASSERT_TRUE(connect());
    manager->SendText("");
    EXPECT_EQ(pty.readAll(), QByteArray());
    EXPECT_TRUE(bool(manager->OnReadString()));
    manager->SendText("x");
    EXPECT_TRUE(bool(manager->OnReadString()));
    // The empty send wrote nothing at all, so "x" and its LF CR are the only bytes waiting.
    EXPECT_EQ(pty.readAll(), QByteArray("x\n\r"));
}

TEST_F(ComportManagerTest, ReadsAtMostEightyBytesAPiece) {
    ASSERT_TRUE(connect());
    QByteArray hundred;
    for (int i = 0; i < 100; ++i) hundred.append(char(i));
    pty.write(hundred);
    // One 100-byte write comes back as a piece of 80 bytes, then a piece of the remaining 20.
    EXPECT_EQ(manager->ReadText(), hundred.left(80));
    EXPECT_EQ(manager->ReadText(), hundred.mid(80));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(manager->ReadText(), QByteArray());
    EXPECT_GE(t.elapsed(), 25);  // waited for the read time-out
}

TEST_F(ComportManagerTest, TheLineIsRaw8N1At115200WhileHeld) {
    ASSERT_TRUE(connect());
    // As root TIOCEXCL lets stty in; otherwise ask through the pty's other end, which
    // reports the same settings.
    QString settings = run(QStringLiteral("stty -F %1 -a 2>/dev/null").arg(pty.slavePath()));
    // Uses the master descriptor as stty's input.
    if (settings.isEmpty())
        settings = run(QStringLiteral("stty -a <&%1").arg(pty.master()));
    for (const char* word : {"speed 115200 baud", " cs8", "-parenb", "-cstopb", "-crtscts", "-ixon",
                             "-ixoff", "-icanon", "-echo", "-opost", "clocal"})
        EXPECT_TRUE(settings.contains(QLatin1String(word))) << word << " in " << settings.toStdString();
}

TEST_F(ComportManagerTest, AHeldPortCannotBeOpenedTwice) {
    ASSERT_TRUE(connect());
    SerialLine other;
    // Opening by path fails while the manager holds the port.
    EXPECT_FALSE(other.open(pty.slavePath()));
    EXPECT_EQ(other.errorText(), "in use by another program");

    manager->CloseCOMPort();
    EXPECT_FALSE(manager->IsConnected());
    // Closing released the lock and the exclusive flag.
    EXPECT_TRUE(other.open(pty.slavePath()));
    // Now the other line holds the port, so the manager's own open fails.
    EXPECT_FALSE(manager->OpenCOMPort(5));
    EXPECT_FALSE(manager->IsConnected());
}

TEST_F(ComportManagerTest, OpenFailsForPortsThatAreNotListedOrNotTerminals) {
    EXPECT_FALSE(manager->OpenCOMPort(6));
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_FALSE(manager->OpenDevice(QStringLiteral("/dev/null")));  // not a terminal
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_FALSE(manager->SetupCOMPort(115200, 30, 30));
    EXPECT_EQ(manager->ReadText(), QByteArray());
    manager->CloseCOMPort();  // nothing held: nothing happens
}

TEST_F(ComportManagerTest, RefusedSettingsAreReportedButTheRestIsStillSet) {
    ASSERT_TRUE(manager->OpenCOMPort(5));
    // The baud rate 123457 is refused, yet the 40 ms read time-out still takes effect.
    EXPECT_FALSE(manager->SetupCOMPort(123457, 30, 40));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(manager->ReadText(), QByteArray());
    EXPECT_GE(t.elapsed(), 35);
    EXPECT_TRUE(manager->SetupCOMPort(9600, 30, 30));
}

TEST_F(ComportManagerTest, OpeningAgainClosesTheHeldPortFirst) {
    ASSERT_TRUE(connect());
    // Connect on the held port's own entry: it is closed and opened again.
    EXPECT_TRUE(manager->OpenCOMPort(5));
    EXPECT_TRUE(manager->IsConnected());
    manager->SendText("ok");
    EXPECT_EQ(pty.readAll(), QByteArray("ok\n\r"));
}

TEST_F(ComportManagerTest, AWriteToAVanishedPortClosesItAndReportsOnce) {
    QStringList lost;
    manager->SetOnPortLost([&](const QString& name) { lost << name; });
    ASSERT_TRUE(connect());
    pty.closeMaster();
    // The failed write closes the port and reports it. The next send finds no port, so the handler
    // runs only once.
    manager->SendText("AT");
    EXPECT_FALSE(manager->IsConnected());
    manager->SendText("AT");
    EXPECT_EQ(manager->ReadText(), QByteArray());
    EXPECT_EQ(lost, QStringList{"COM5"});
}
