#include <gtest/gtest.h>

#include <thread>

#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "support/UiQueue.h"

#include "device/WinComportManager.h"

// The receive worker against a real pty, with a queue standing in for the UI thread. The
// waits here are upper bounds for a loaded machine, not speed targets.
namespace {

class ReceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        tmp.mkdir(QStringLiteral("ports"));
        ASSERT_TRUE(pty.linkAs(tmp.file(QStringLiteral("ports")), 9));
        manager = TWinComportManager::Create(PortRegistry(
            {tmp.file(QStringLiteral("sys")), QStringLiteral("/dev"), tmp.file(QStringLiteral("ports"))}));
        manager->SetUiHandOver(ui.handOver());
        manager->SetOnPortLost([this](const QString& name) { lost << name; });
    }
    void TearDown() override {
        if (manager) manager->Free();
    }

    void connect() {
        ASSERT_TRUE(manager->OpenCOMPort(9));
        manager->SetupCOMPort(115200, 30, 30);
    }
    void receive() {
        manager->SetOnReadString([this](const QByteArray& s) { pieces << s; });
    }
    QByteArray received() const { return pieces.join(); }
    std::uint64_t passes() { return manager->ReceiveThread().Passes(); }

    TempDir tmp;
    PtyPair pty;
    UiQueue ui;
    TWinComportManager* manager = nullptr;
    QByteArrayList pieces;
    QStringList lost;
};

}  // namespace

TEST_F(ReceptionTest, DeliversWhatArrivesOnTheUiThreadInPiecesOfAtMostEighty) {
    connect();
    receive();
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id handlerThread;
    manager->SetOnReadString([&](const QByteArray& s) {
        handlerThread = std::this_thread::get_id();
        pieces << s;
    });
    QByteArray data;
    for (int i = 0; i < 1000; ++i) data.append(char(i * 7));
    pty.write(data);
    ASSERT_TRUE(ui.runUntil([&] { return received().size() >= data.size(); }));
    EXPECT_EQ(received(), data);
    EXPECT_EQ(handlerThread, uiThread);
    for (const auto& p : pieces) {
        EXPECT_FALSE(p.isEmpty());
        EXPECT_LE(p.size(), 80);
    }
}

TEST_F(ReceptionTest, NothingIsReadWhileReceptionIsOffAndItIsDeliveredWhenSwitchedOn) {
    connect();
    pty.write("early");
    ui.runFor(150);
    EXPECT_EQ(passes(), 0u);  // bytes waiting wake nobody while no handler is set
    receive();
    ASSERT_TRUE(ui.runUntil([&] { return received() == "early"; }));

    manager->SetOnReadString(nullptr);
    pty.write("while off");
    ui.runFor(150);
    EXPECT_EQ(received(), "early");
    receive();
    EXPECT_TRUE(ui.runUntil([&] { return received() == "earlywhile off"; }));
}

TEST_F(ReceptionTest, ReceptionWorksBeforeAndAfterConnectingAndAcrossReconnects) {
    receive();  // switched on with no port: the worker just waits
    ui.runFor(100);
    EXPECT_EQ(passes(), 0u);
    connect();
    pty.write("a");
    ASSERT_TRUE(ui.runUntil([&] { return received() == "a"; }));
    manager->CloseCOMPort();
    pty.write("b");
    ui.runFor(100);
    EXPECT_EQ(received(), "a");
    connect();
    EXPECT_TRUE(ui.runUntil([&] { return received() == "ab"; }));
}

TEST_F(ReceptionTest, AQuietPortCostsNoPasses) {
    connect();
    receive();
    const auto wakeupsBefore = manager->ReceiveThread().Wakeups();
    ui.runFor(300);
    EXPECT_EQ(passes(), 0u);
    EXPECT_LE(manager->ReceiveThread().Wakeups() - wakeupsBefore, 1u);
    EXPECT_EQ(ui.pending(), 0u);
}

TEST_F(ReceptionTest, AVanishingPortIsClosedAndReportedOnceWithReceptionOnOrOff) {
    for (const bool receiving : {true, false}) {
        SCOPED_TRACE(receiving);
        PtyPair device;
        ASSERT_TRUE(device.ok());
        QFile::remove(tmp.file(QStringLiteral("ports/COM9")));
        ASSERT_TRUE(device.linkAs(tmp.file(QStringLiteral("ports")), 9));
        lost.clear();
        ASSERT_TRUE(manager->OpenCOMPort(9));
        manager->SetupCOMPort(115200, 30, 30);
        if (receiving)
            receive();
        else
            manager->SetOnReadString(nullptr);
        device.write("last words");
        device.closeMaster();
        ASSERT_TRUE(ui.runUntil([&] { return !lost.isEmpty(); }));
        EXPECT_FALSE(manager->IsConnected());
        const auto after = passes();
        ui.runFor(200);
        EXPECT_EQ(passes(), after);  // no spinning on the dead line
        EXPECT_EQ(lost, QStringList{"COM9"});
    }
}

TEST_F(ReceptionTest, ShutDownDoesNotWaitForTheUiThread) {
    connect();
    receive();
    pty.write("pending");
    // A read step is handed over but the UI thread never runs it.
    ASSERT_TRUE(ui.waitPosted());
    manager->Free();
    manager = nullptr;
    EXPECT_EQ(ComportManager, nullptr);
    ui.runFor(50);  // the stale step finds the manager gone and does nothing
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(ReceptionTest, ASwitchedOffHandlerIsNotCalledByAStepAlreadyQueued) {
    connect();
    receive();
    pty.write("x");
    // Wait until the step is queued, then switch off before the UI thread runs it.
    ASSERT_TRUE(ui.waitPosted());
    manager->SetOnReadString(nullptr);
    ui.runFor(100);
    EXPECT_TRUE(pieces.isEmpty());
}
