#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/FakeClock.h"
#include "support/FakeConnectionView.h"
#include "support/FakeDialogs.h"
#include "support/PtyPort.h"
#include "support/QtPrint.h"
#include "support/UiQueue.h"

#include "app/devicelink/DeviceLink.h"
#include "device/SerialPortManager.h"

namespace {

// The device link on a fake page, clock and dialogs, with the real port manager over a
// machine whose one port, COM3, is a pty; the test plays the device on its other end, and
// a queue plays the UI thread for the receive worker.
class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(machine.ok());
        ports.setUiHandOver(ui.handOver());
    }

    // As a person does it after start-up: Connect on the port selected.
    void connect() {
        ASSERT_TRUE(link.start());
        link.connectSelected();
        ASSERT_TRUE(ports.isConnected());
        dialogs.toasts.clear();
    }
    void checkReceive(bool on) {
        view.receive = on;
        link.receiveChanged();
    }
    QString logText() const { return view.log.join(QString()); }

    PtyPort machine{3};
    PtyPair& device = machine.device;
    UiQueue ui;
    FakeConnectionView view;
    FakeClock clock;
    FakeDialogs dialogs{&clock};
    ToneList tones;
    SerialPortManager ports{machine.registry()};
    DeviceLink link{view, clock, dialogs, ports, tones};
};

const QByteArray kEnd = QByteArray::fromHex("0d0a0a0d");

}  // namespace

TEST_F(DeviceLinkTest, StartUpListsThePortsSelectsTheFirstAndConnectsNothing) {
    EXPECT_TRUE(link.start());
    EXPECT_FALSE(view.debugVisible);
    EXPECT_EQ(view.devices, QStringList{"3"});
    EXPECT_EQ(view.deviceSel, 0);
    EXPECT_FALSE(ports.isConnected());
}

TEST_F(DeviceLinkTest, StartUpWithoutPortsFindsNone) {
    machine.unregister(3);
    EXPECT_FALSE(link.start());
    EXPECT_TRUE(view.devices.isEmpty());
    EXPECT_EQ(view.deviceSel, -1);
}

TEST_F(DeviceLinkTest, DiscoverListsPortNumbersSortedAsTextWithTheFirstSelected) {
    device.linkAs(machine.portsFolder(), 12);
    link.discover();
    EXPECT_EQ(view.devices, (QStringList{"12", "3"}));
    EXPECT_EQ(view.deviceSel, 0);
    ASSERT_EQ(view.tooltips.size(), 2);
    EXPECT_EQ(view.tooltips[1], device.slavePath());

    // Rediscovering leaves a held port alone.
    view.deviceSel = 1;
    link.connectSelected();
    ASSERT_TRUE(ports.isConnected());
    machine.unregister(3);
    machine.unregister(12);
    link.discover();
    EXPECT_TRUE(view.devices.isEmpty());
    EXPECT_EQ(view.deviceSel, -1);
    EXPECT_TRUE(ports.isConnected());
}

TEST_F(DeviceLinkTest, ConnectOpensTheSelectedPortAndSaysSo) {
    link.discover();
    link.connectSelected();
    ASSERT_TRUE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "COM3");
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "\"3\" is connected.");
    EXPECT_EQ(dialogs.toasts[0].ms, 500);

    // Connect on the held port's entry closes and reopens it.
    link.connectSelected();
    EXPECT_TRUE(ports.isConnected());
    EXPECT_EQ(dialogs.toasts.size(), 2u);

    // Nothing selected, or a selection past the list: nothing happens and the port stays.
    for (const int selection : {-1, 1}) {
        view.deviceSel = selection;
        link.connectSelected();
        EXPECT_TRUE(ports.isConnected());
        EXPECT_EQ(dialogs.toasts.size(), 2u);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

TEST_F(DeviceLinkTest, AFailedConnectLeavesNoPortHeldAndShowsNoToast) {
    const struct {
        const char* entry;
        bool message;  // an entry that is no number is reported; an absent port is not
    } cases[] = {{"4", false}, {"abc", true}, {"3x", true}, {"0x3", true}, {"", true},
                 {"99999999999", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        link.discover();
        link.connectSelected();
        ASSERT_TRUE(ports.isConnected());
        view.setDeviceList({c.entry}, {});
        view.setDeviceIndex(0);
        dialogs.messages.clear();
        dialogs.toasts.clear();
        link.connectSelected();
        EXPECT_FALSE(ports.isConnected());
        EXPECT_TRUE(dialogs.toasts.empty());
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0], QString("\"%1\" is not a valid port number.").arg(c.entry));
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
    }
}

TEST_F(DeviceLinkTest, ACommandGoesOutAsItsTextThenCrLfLfCrAndPauses20Ms) {
    connect();
    view.command = "AT";
    const std::uint32_t t0 = clock.tickCount();
    link.sendCommand();
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    EXPECT_EQ(clock.tickCount() - t0, 20u);
    EXPECT_TRUE(view.log.isEmpty());  // nothing is echoed

    view.command = "";
    link.sendCommand();
    EXPECT_EQ(device.readAll(), QByteArray());
    EXPECT_EQ(clock.tickCount() - t0, 20u);  // no pause either

    // Without a port nothing goes out, but the line still takes its pause.
    ports.closePort();
    view.command = "AT";
    link.sendCommand();
    EXPECT_EQ(clock.tickCount() - t0, 40u);
}

TEST_F(DeviceLinkTest, ReceivedPiecesBecomeLogEntriesWhileReceiveIsChecked) {
    connect();
    device.write("before");  // arrives while Receive is off
    ui.runFor(100);
    EXPECT_TRUE(view.log.isEmpty());
    checkReceive(true);
    ASSERT_TRUE(ui.runUntil([&] { return !view.log.isEmpty(); }));
    EXPECT_EQ(view.log, QStringList{"before"});

    QByteArray hundred(100, 'x');
    hundred[0] = '\0';
    hundred[50] = char(0xE9);  // Latin-1 e acute
    device.write(hundred);
    ASSERT_TRUE(ui.runUntil([&] { return logText().size() >= 106; }));
    QString joined;
    for (int i = 1; i < view.log.size(); ++i) {
        EXPECT_LE(view.log[i].size(), 80);
        joined += view.log[i];
    }
    EXPECT_EQ(joined, QString::fromLatin1(hundred));

    checkReceive(false);
    device.write("after");
    ui.runFor(100);
    EXPECT_FALSE(logText().contains("after"));

    // Checked again, but the box already shows unchecked when the piece is read (its
    // change not handled yet): the piece is dropped.
    checkReceive(true);
    view.receive = false;
    const int asked = view.receiveQueries;
    ASSERT_TRUE(ui.runUntil([&] { return view.receiveQueries > asked; }));
    EXPECT_FALSE(logText().contains("after"));

    link.clearLog();
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(view.debugClears, 1);
}

TEST_F(DeviceLinkTest, TheLogDropsItsOldestEntriesPastTheLimitABlockAtATime) {
    connect();
    checkReceive(true);
    // The device talks without pause; every read step makes one entry of at most 80
    // bytes, so there are entries enough long before the writer runs out.
    std::atomic<bool> stop{false}, done{false};
    std::thread writer([&] {
        const QByteArray chunk(4096, 'z');
        for (qsizetype sent = 0; !stop && sent < 100 * (DeviceLink::LogLimit + 100); sent += chunk.size())
            device.write(chunk);
        done = true;
    });
    auto entriesUntil = [&](int appended) {
        return ui.runUntil([&] { return view.appended >= appended; }, 120000);
    };

    // Clearing starts the count again.
    ASSERT_TRUE(entriesUntil(10));
    link.clearLog();
    const int cleared = view.appended;
    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit));
    EXPECT_TRUE(view.removals.empty());
    EXPECT_EQ(view.log.size(), DeviceLink::LogLimit);

    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit + 1));
    EXPECT_EQ(view.removals, std::vector<int>{DeviceLink::LogTrimCount});
    EXPECT_EQ(view.log.size(), DeviceLink::LogLimit + 1 - DeviceLink::LogTrimCount);
    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit + DeviceLink::LogTrimCount));
    EXPECT_EQ(view.removals.size(), 1u);

    stop = true;
    ui.runUntil([&] { return done.load(); }, 10000);
    writer.join();
}

TEST_F(DeviceLinkTest, APortThatVanishesIsClosedAndReportedOnceInTheLog) {
    connect();
    checkReceive(true);
    device.closeMaster();
    ASSERT_TRUE(ui.runUntil([&] { return !ports.isConnected(); }));
    ui.runFor(100);
    EXPECT_EQ(view.log, QStringList{"\"COM3\" is no longer there; the port was closed."});
    view.command = "AT";
    link.sendCommand();  // nothing held any more: no second report
    EXPECT_EQ(view.log.size(), 1);
}

TEST_F(DeviceLinkTest, AfterShutDownTheManagerNoLongerCallsIntoTheLink) {
    const struct {
        const char* how;
        bool destroy;  // the link goes instead of being shut down
    } cases[] = {{"shut down", false}, {"destroyed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PtyPort other(5);
        ASSERT_TRUE(other.ok());
        SerialPortManager otherPorts(other.registry());
        otherPorts.setUiHandOver(ui.handOver());
        FakeConnectionView otherView;
        auto otherLink = std::make_unique<DeviceLink>(otherView, clock, dialogs, otherPorts, tones);
        ASSERT_TRUE(otherLink->start());
        otherLink->connectSelected();
        otherView.receive = true;
        otherLink->receiveChanged();
        if (c.destroy)
            otherLink.reset();
        else
            otherLink->shutDown();
        EXPECT_FALSE(otherPorts.isConnected());
        EXPECT_FALSE(otherPorts.isReceiving());

        // Held again without the link: neither a piece nor the port's loss is logged.
        ASSERT_TRUE(otherPorts.openPort(5));
        other.device.write("x");
        other.device.closeMaster();
        ASSERT_TRUE(ui.runUntil([&] { return !otherPorts.isConnected(); }));
        EXPECT_TRUE(otherView.log.isEmpty());
    }
}

TEST_F(DeviceLinkTest, SendTransfersTheToneListAndReportsCountAndTime) {
    connect();
    tones = {{14, 16}, {16, 16}, {18, 16}};
    link.sendTones();
    const QByteArray start = QByteArray::fromHex("6500") + kEnd, stop = QByteArray::fromHex("6700") + kEnd;
    EXPECT_EQ(device.readAll(), start + start + QByteArray::fromHex("66031a101c101e1000") + kEnd + stop + stop);
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "Music sent successfully [3] (1100 msec).");
    EXPECT_EQ(dialogs.toasts[0].ms, 2000);

    // No port: nothing goes out, the pauses and the toast still come.
    ports.closePort();
    tones.resize(10, {20, 5});
    link.sendTones();
    ASSERT_EQ(dialogs.toasts.size(), 2u);
    EXPECT_EQ(dialogs.toasts[1].text, "Music sent successfully [10] (1520 msec).");

    // An empty list sends nothing and says nothing.
    tones.clear();
    const std::uint32_t t0 = clock.tickCount();
    link.sendTones();
    EXPECT_EQ(dialogs.toasts.size(), 2u);
    EXPECT_EQ(clock.tickCount(), t0);
}
