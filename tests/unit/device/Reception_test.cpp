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

TEST_F(ReceptionTest, DeliversWhatArrivesOnTheUiThreadInPiecesOfAtMostAReadChunk) {
    connect();
    receive();
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id handlerThread;
    manager->setReadHandler([&](const QByteArray& s) {
        handlerThread = std::this_thread::get_id();
        pieces << s;
    });
    QByteArray data;
    for (int i = 0; i < 20000; ++i) data.append(char(i * 7));
    std::thread device([&] { pty.write(data); });
    const bool all = ui.runUntil([&] { return received().size() >= data.size(); });
    device.join();
    ASSERT_TRUE(all);
    EXPECT_EQ(received(), data);
    EXPECT_EQ(handlerThread, uiThread);
    for (const auto& p : pieces) {
        EXPECT_FALSE(p.isEmpty());
        EXPECT_LE(p.size(), SerialPortManager::ReadChunk);
    }
    // What was there is taken in few hops, not 80 bytes at a time.
    EXPECT_LT(pieces.size(), data.size() / 80);
}

TEST_F(ReceptionTest, WhatArrivesWhileReceptionIsOffIsDroppedNotDeliveredLater) {
    connect();
    // Read and dropped as it comes, so a device that talks while nobody listens is never
    // held up: far more than the terminal's input queue goes through.
    const QByteArray flood(256 * 1024, 'e');
    std::thread device([&] { pty.write(flood); });
    ASSERT_TRUE(ui.runUntil([&] { return passes() > 0; }));
    ui.runFor(300);
    device.join();
    EXPECT_TRUE(received().isEmpty());

    pty.write("early");
    ui.runFor(150);
    // Switched on: only what arrives from now on shows, also when a queued step or the
    // input queue still holds older bytes.
    receive();
    pty.write("now");
    ASSERT_TRUE(ui.runUntil([&] { return received().endsWith("now"); }));
    ui.runFor(100);
    EXPECT_EQ(received(), "now");

    manager->setReadHandler(nullptr);
    pty.write("while off");
    ui.runFor(150);
    receive();
    pty.write("again");
    ASSERT_TRUE(ui.runUntil([&] { return received().endsWith("again"); }));
    EXPECT_EQ(received(), "nowagain");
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
