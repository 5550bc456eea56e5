#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/PtyPort.h"
#include "support/QtPrint.h"
#include "support/UiQueue.h"

#include "device/DeviceLine.h"
#include "device/SerialPortManager.h"

// The receive worker against a real pty, with a queue standing in for the UI thread. The
// waits here are upper bounds for a loaded machine, not speed targets.
namespace {

class ReceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(machine.ok());
        manager->setUiHandOver(ui.handOver());
        manager->setPortLostHandler([this](const QString& name) { lost << name; });
    }

    void connect() {
        ASSERT_TRUE(manager->openPort(9));
        DeviceLine::setUp(*manager);
    }
    void receive() {
        manager->setReadHandler([this](const QByteArray& s) { pieces << s; });
    }
    QByteArray received() const { return pieces.join(); }
    std::uint64_t passes() { return manager->readPasses(); }

    PtyPort machine{9};
    PtyPair& pty = machine.device;
    UiQueue ui;
    QByteArrayList pieces;
    QStringList lost;
    std::unique_ptr<SerialPortManager> manager =
        std::make_unique<SerialPortManager>(machine.registry());
};

}  // namespace

TEST_F(ReceptionTest, DeliversWhatArrivesOnTheUiThreadInPiecesOfAtMostEighty) {
    connect();
    receive();
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id handlerThread;
    manager->setReadHandler([&](const QByteArray& s) {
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

    manager->setReadHandler(nullptr);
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
    manager->closePort();
    pty.write("b");
    ui.runFor(100);
    EXPECT_EQ(received(), "a");
    connect();
    EXPECT_TRUE(ui.runUntil([&] { return received() == "ab"; }));
}

TEST_F(ReceptionTest, AQuietPortCostsNoPasses) {
    connect();
    receive();
    const auto wakeupsBefore = manager->workerWakeups();
    ui.runFor(300);
    EXPECT_EQ(passes(), 0u);
    EXPECT_LE(manager->workerWakeups() - wakeupsBefore, 1u);
    EXPECT_EQ(ui.pending(), 0u);
}

TEST_F(ReceptionTest, AVanishingPortIsClosedAndReportedOnceWithReceptionOnOrOff) {
    for (const bool receiving : {true, false}) {
        SCOPED_TRACE(receiving);
        PtyPair device;
        ASSERT_TRUE(device.ok());
        machine.unregister(9);
        ASSERT_TRUE(device.linkAs(machine.portsFolder(), 9));
        lost.clear();
        connect();
        if (receiving)
            receive();
        else
            manager->setReadHandler(nullptr);
        device.write("last words");
        device.closeMaster();
        ASSERT_TRUE(ui.runUntil([&] { return !lost.isEmpty(); }));
        EXPECT_FALSE(manager->isConnected());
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
    manager.reset();
    ui.runFor(50);  // the stale step finds the manager gone and does nothing
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(ReceptionTest, ASwitchedOffHandlerIsNotCalledByAStepAlreadyQueued) {
    connect();
    receive();
    pty.write("x");
    // Wait until the step is queued, then switch off before the UI thread runs it.
    ASSERT_TRUE(ui.waitPosted());
    manager->setReadHandler(nullptr);
    ui.runFor(100);
    EXPECT_TRUE(pieces.isEmpty());
}
