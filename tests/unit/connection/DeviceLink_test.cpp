#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "support/FakeClock.h"
#include "support/FakeConnectionView.h"
#include "support/FakeDialogs.h"
#include "support/PtyPort.h"
#include "support/TempDir.h"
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

TEST_F(DeviceLinkTest, ConnectHoldsTheSelectedPortShowsItAndDisconnectLetsItGo) {
    link.discover();
    EXPECT_FALSE(view.held);
    EXPECT_EQ(view.status, "Not connected");
    link.connectSelected();
    ASSERT_TRUE(ports.isConnected());
    EXPECT_EQ(ports.portName(), "COM3");
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "\"3\" is connected.");
    EXPECT_EQ(dialogs.toasts[0].ms, 500);
    // The list marks the entry, the button reads Disconnect, the status line names it.
    EXPECT_TRUE(view.held);
    EXPECT_EQ(view.heldEntry, "3");
    EXPECT_EQ(view.status, "Connected to COM3 (" + device.slavePath() + ")");
    // Rediscovering keeps the mark.
    link.discover();
    EXPECT_EQ(view.heldEntry, "3");

    // The same button now disconnects.
    link.connectSelected();
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(view.held);
    EXPECT_EQ(view.heldEntry, "");
    EXPECT_EQ(view.status, "Not connected");
    ASSERT_EQ(dialogs.toasts.size(), 2u);
    EXPECT_EQ(dialogs.toasts[1].text, "\"3\" is disconnected.");

    // Nothing selected, or a selection past the list: nothing happens.
    for (const int selection : {-1, 1}) {
        view.deviceSel = selection;
        link.connectSelected();
        EXPECT_FALSE(ports.isConnected());
        EXPECT_EQ(dialogs.toasts.size(), 2u);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

TEST_F(DeviceLinkTest, AFailedConnectSaysWhyAndWhatToDo) {
    SerialPortManager otherProgram(machine.registry());
    PtyPair console;
    ASSERT_TRUE(console.ok());
    QFile::link("/dev/null", machine.portsFolder() + "/COM6");
    const struct {
        const char* entry;
        std::function<void()> arrange;
        const char* says;
    } cases[] = {
        {"4", [] {}, "\"COM4\" is no longer there.\nPlug the device in, press Discover, then Connect."},
        {"3", [&] { ASSERT_TRUE(otherProgram.openPort(3)); },
         "is held by another program.\nClose the port in that program, or end it, then press Connect again."},
        {"6", [] {}, "\"COM6\" (/dev/null) is not a serial port the piano may use: not a terminal device."},
        {"abc", [] {}, "\"abc\" is not a valid port number."},
        {"3x", [] {}, "\"3x\" is not a valid port number."},
        {"", [] {}, "\"\" is not a valid port number."},
        {"99999999999", [] {}, "\"99999999999\" is not a valid port number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        c.arrange();
        view.setDeviceList({c.entry}, {});
        view.setDeviceIndex(0);
        dialogs.messages.clear();
        dialogs.toasts.clear();
        link.connectSelected();
        EXPECT_FALSE(ports.isConnected());
        EXPECT_FALSE(view.held);
        EXPECT_TRUE(dialogs.toasts.empty());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].endsWith(QLatin1String(c.says))) << dialogs.messages[0].toStdString();
        otherProgram.closePort();
    }
}

TEST_F(DeviceLinkTest, CommandsGoOutAsTheirTextThenCrLfLfCrWithTwentyMsBetweenLines) {
    connect();
    view.command = "AT";
    link.sendCommand();
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    EXPECT_TRUE(view.log.isEmpty());  // nothing is echoed

    // A second line right after waits out the gap on a timer; nothing blocks meanwhile.
    view.command = "B";
    const std::uint32_t t0 = clock.tickCount();
    link.sendCommand();
    EXPECT_EQ(clock.tickCount(), t0);
    clock.advance(19);
    EXPECT_EQ(device.readAll(50), QByteArray());
    clock.advance(1);
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("420d0a0a0d"));

    view.command = "";
    link.sendCommand();
    clock.advance(100);
    EXPECT_EQ(device.readAll(50), QByteArray());
    EXPECT_TRUE(dialogs.toasts.empty());

    // Without a port nothing goes out, and the user is told.
    ports.closePort();
    view.command = "AT";
    link.sendCommand();
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text,
              "No port is connected: connect to the device on the Connection page first.");
}

TEST_F(DeviceLinkTest, TheFirstLineGoesOutAtOnceWhateverTheTickCountSays) {
    // Half of all tick counts lie past 2^31, where an idle link's "next line" time of 0
    // would look far in the future.
    for (const std::uint32_t start : {0x00000010u, 0x90000000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(start);
        FakeClock late(start);
        DeviceLink other{view, late, dialogs, ports, tones};
        ASSERT_TRUE(other.start());
        other.connectSelected();
        ASSERT_TRUE(ports.isConnected());
        view.command = "AT";
        other.sendCommand();
        EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
        other.shutDown();
    }
}

TEST_F(DeviceLinkTest, ReceivedBytesBecomeLogEntriesOfAtMost80WhileReceiveIsChecked) {
    connect();
    device.write("before");  // arrives while Receive is off: dropped, never shown
    ui.runFor(100);
    EXPECT_TRUE(view.log.isEmpty());
    checkReceive(true);
    ui.runFor(100);
    EXPECT_TRUE(view.log.isEmpty());

    QByteArray data(300, 'x');
    data[0] = '\0';
    data[50] = char(0xE9);  // Latin-1 e acute
    data[100] = '\n';
    device.write(data);
    ASSERT_TRUE(ui.runUntil([&] {
        clock.advance(DeviceLink::LogRefreshMSec);
        return logText().size() >= 300;
    }));
    for (const QString& entry : view.log) EXPECT_LE(entry.size(), 80);
    EXPECT_EQ(logText(), QString::fromLatin1(data));

    checkReceive(false);
    device.write("after");
    ui.runFor(100);
    checkReceive(true);
    ui.runFor(100);
    EXPECT_FALSE(logText().contains("after"));

    // Checked again, but the box already shows unchecked when the piece is read (its
    // change not handled yet): the piece is dropped.
    view.receive = false;
    device.write("late");
    const int asked = view.receiveQueries;
    ASSERT_TRUE(ui.runUntil([&] { return view.receiveQueries > asked; }));
    EXPECT_FALSE(logText().contains("late"));

    link.clearLog();
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(view.debugClears, 1);
}

TEST_F(DeviceLinkTest, TheLogDropsItsOldestEntriesPastTheLimitABlockAtATime) {
    connect();
    checkReceive(true);
    // The device talks without pause; a read step takes up to a few KB, which become
    // entries of at most 80 bytes.
    std::atomic<bool> stop{false}, done{false};
    std::thread writer([&] {
        const QByteArray chunk(4096, 'z');
        for (qsizetype sent = 0; !stop && sent < 100 * (DeviceLink::LogLimit + 3000); sent += chunk.size())
            device.write(chunk);
        done = true;
    });
    // The log takes in at most a refresh's worth at a time: time passes as it runs.
    auto entriesUntil = [&](int appended) {
        return ui.runUntil(
            [&] {
                clock.advance(DeviceLink::LogRefreshMSec);
                return view.appended >= appended;
            },
            120000);
    };
    const int perRefresh = DeviceLink::LogBytesPerRefresh / DeviceLink::LogEntryBytes + 100;

    // Clearing starts the count again.
    ASSERT_TRUE(entriesUntil(10));
    link.clearLog();
    const int cleared = view.appended;
    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit - perRefresh));
    EXPECT_TRUE(view.removals.empty());

    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit + 1));
    ASSERT_EQ(view.removals.size(), 1u);
    EXPECT_EQ(view.removals[0], DeviceLink::LogTrimCount);
    EXPECT_LE(view.log.size(), DeviceLink::LogLimit);
    EXPECT_GT(view.log.size(), DeviceLink::LogLimit - DeviceLink::LogTrimCount);
    ASSERT_TRUE(entriesUntil(cleared + DeviceLink::LogLimit + 2 * DeviceLink::LogTrimCount + 1));
    for (const int removed : view.removals) EXPECT_EQ(removed % DeviceLink::LogTrimCount, 0);
    EXPECT_LE(view.log.size(), DeviceLink::LogLimit);

    stop = true;
    ui.runUntil([&] { return done.load(); }, 10000);
    writer.join();
}

TEST_F(DeviceLinkTest, AFloodShowsItsNewestBytesAndSaysHowManyEntriesWereNotShown) {
    connect();
    checkReceive(true);
    // 1 MB while the clock does not move: the first refresh's worth shows at once, the
    // rest waits for the next refresh, which shows only the newest.
    QByteArray flood;
    for (int k = 0; flood.size() < (1 << 20); ++k) flood += QByteArray::number(k).rightJustified(7, '0') + ',';
    std::atomic<bool> written{false};
    std::thread writer([&] {
        device.write(flood);
        written = true;
    });
    const bool arrived = ui.runUntil([&] { return written.load(); }, 60000);
    writer.join();
    ASSERT_TRUE(arrived);
    ui.runFor(300);
    const int first = view.appended;
    EXPECT_LE(first, (DeviceLink::LogBytesPerRefresh + SerialPortManager::ReadChunk) / DeviceLink::LogEntryBytes + 52);

    clock.advance(DeviceLink::LogRefreshMSec);
    ASSERT_GT(view.log.size(), first + 1);
    const QString marker = view.log[first];
    EXPECT_TRUE(marker.startsWith("[") && marker.endsWith(" entries not shown: the device sends faster than the log can show]"))
        << marker.toStdString();
    const long long skipped = marker.mid(1).section(' ', 0, 0).toLongLong();
    EXPECT_GT(skipped, 10000);
    // What is shown is the tail of what was sent, in entries of at most 80 bytes, and
    // no more than a refresh's worth.
    QString shown;
    for (qsizetype i = first + 1; i < view.log.size(); ++i) {
        EXPECT_LE(view.log[i].size(), DeviceLink::LogEntryBytes);
        shown += view.log[i];
    }
    EXPECT_TRUE(QString::fromLatin1(flood).endsWith(shown));
    EXPECT_GE(shown.size(), DeviceLink::LogBytesPerRefresh);
    EXPECT_LE(shown.size(), DeviceLink::LogBytesPerRefresh + SerialPortManager::ReadChunk);

    // Quiet again: nothing more, and the refresh timer stops.
    clock.advance(10 * DeviceLink::LogRefreshMSec);
    EXPECT_EQ(view.appended, int(view.log.size()));
}

TEST_F(DeviceLinkTest, APortThatVanishesIsReportedOnceAndTakenBackWhenItReturns) {
    connect();
    checkReceive(true);
    device.closeMaster();
    ASSERT_TRUE(ui.runUntil([&] { return !ports.isConnected(); }));
    ui.runFor(100);
    EXPECT_EQ(view.log, QStringList{"\"COM3\" is no longer there; the port was closed."});
    EXPECT_FALSE(view.held);
    EXPECT_EQ(view.status, "COM3 is gone; waiting for it to come back");

    // Nothing there yet: looking for it finds nothing and says nothing.
    machine.unregister(3);
    clock.advance(5 * DeviceLink::ReconnectPollMSec);
    EXPECT_FALSE(ports.isConnected());
    EXPECT_EQ(view.log.size(), 1);

    // The device is back under the same number, on another pty.
    PtyPair back;
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(back.linkAs(machine.portsFolder(), 3));
    clock.advance(DeviceLink::ReconnectPollMSec);
    ASSERT_TRUE(ports.isConnected());
    EXPECT_EQ(ports.devicePath(), back.slavePath());
    EXPECT_EQ(view.log.last(), "\"COM3\" is back; the port was opened again.");
    EXPECT_EQ(view.log.size(), 2);
    EXPECT_TRUE(view.held);
    EXPECT_EQ(view.heldEntry, "3");
    // The next command reaches it, and so does what it says.
    view.command = "AT";
    link.sendCommand();
    EXPECT_EQ(back.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    back.write("OK");
    ASSERT_TRUE(ui.runUntil([&] { return view.log.last() == "OK"; }));

    // Gone again for good: after a minute the link stops looking and says so once.
    back.closeMaster();
    ASSERT_TRUE(ui.runUntil([&] { return !ports.isConnected(); }));
    machine.unregister(3);
    clock.advance(DeviceLink::ReconnectWindowMSec);
    EXPECT_EQ(view.log.last(), "\"COM3\" did not come back within a minute; connect again once it is there.");
    EXPECT_EQ(view.status, "Not connected");
    const int entries = int(view.log.size());
    PtyPair late;
    ASSERT_TRUE(late.linkAs(machine.portsFolder(), 3));
    clock.advance(5 * DeviceLink::ReconnectPollMSec);
    EXPECT_FALSE(ports.isConnected());
    EXPECT_EQ(view.log.size(), entries);
}

TEST_F(DeviceLinkTest, APortLetGoOfByHandIsNotTakenBack) {
    connect();
    link.connectSelected();  // Disconnect
    ASSERT_FALSE(ports.isConnected());
    clock.advance(5 * DeviceLink::ReconnectPollMSec);
    EXPECT_FALSE(ports.isConnected());
    EXPECT_TRUE(view.log.isEmpty());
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

// The transfer runs on the clock's timers: each line goes out when its time comes, and
// the call that starts it returns at once.
TEST_F(DeviceLinkTest, SendTransfersTheToneListOnTimersWithTheDesignedPauses) {
    const QByteArray start = QByteArray::fromHex("6500") + kEnd, stop = QByteArray::fromHex("6700") + kEnd;
    const struct {
        int tones;
        std::vector<std::uint32_t> lineAt;  // when each line goes out, from Send
        std::uint32_t total;                // the time the toast reports
        QByteArray toneLines;
    } cases[] = {
        {3, {0, 220, 440, 660, 880}, 1100, QByteArray::fromHex("66031a101c101e1000") + kEnd},
        // Ten tones fill two lines: the remainder step sends nothing but keeps its pause.
        {10, {0, 220, 440, 660, 1080, 1300}, 1520,
         QByteArray::fromHex("66051a101c101e1020102210" "00") + kEnd + QByteArray::fromHex("660524102610281" "02a102c1000") + kEnd},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tones);
        tones.clear();
        for (int i = 0; i < c.tones; ++i) tones.push_back({std::uint8_t(14 + 2 * i), 16});
        dialogs.toasts.clear();
        view.progress.clear();
        const std::uint32_t t0 = clock.tickCount();
        link.sendTones();
        EXPECT_EQ(clock.tickCount(), t0);  // nothing waited
        EXPECT_TRUE(link.transferRunning());
        EXPECT_TRUE(view.transferShown);
        EXPECT_EQ(view.linesTotal, int(c.lineAt.size()));
        for (std::size_t line = 1; line < c.lineAt.size(); ++line) {
            clock.advance(c.lineAt[line] - 1 - (clock.tickCount() - t0));
            EXPECT_EQ(view.linesSent, int(line)) << "before line " << line;
            clock.advance(1);
            EXPECT_EQ(view.linesSent, int(line) + 1) << "line " << line;
        }
        EXPECT_TRUE(dialogs.toasts.empty());
        clock.advance(c.total - 1 - (clock.tickCount() - t0));
        EXPECT_TRUE(link.transferRunning());
        clock.advance(1);
        EXPECT_FALSE(link.transferRunning());
        EXPECT_FALSE(view.transferShown);
        ASSERT_EQ(dialogs.toasts.size(), 1u);
        EXPECT_EQ(dialogs.toasts[0].text,
                  QString("Music sent successfully [%1] (%2 msec).").arg(c.tones).arg(c.total));
        EXPECT_EQ(dialogs.toasts[0].ms, 2000);
        EXPECT_EQ(device.readAll(), start + start + c.toneLines + stop + stop);
    }
}

TEST_F(DeviceLinkTest, SendIsRefusedWithAToastWhenItCannotRun) {
    // An empty list, then no port.
    link.start();
    link.sendTones();
    tones = {{14, 16}};
    link.sendTones();
    ASSERT_EQ(dialogs.toasts.size(), 2u);
    EXPECT_EQ(dialogs.toasts[0].text, "There are no tones to send: record or load some first.");
    EXPECT_EQ(dialogs.toasts[1].text, "No port is connected: connect to the device on the Connection page first.");
    EXPECT_FALSE(link.transferRunning());

    // One transfer at a time, and the line is the transfer's until it ends: a second
    // Send, a command and Connect are refused.
    link.connectSelected();
    dialogs.toasts.clear();
    link.sendTones();
    view.command = "AT";
    link.sendTones();
    link.sendCommand();
    link.connectSelected();
    ASSERT_EQ(dialogs.toasts.size(), 3u);
    for (const auto& toast : dialogs.toasts)
        EXPECT_EQ(toast.text, "A transfer is running: wait for it to end or cancel it.");
    EXPECT_TRUE(ports.isConnected());
    clock.advance(2000);
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("6500") + kEnd + QByteArray::fromHex("6500") + kEnd +
                                    QByteArray::fromHex("66011a1000") + kEnd + QByteArray::fromHex("6700") + kEnd +
                                    QByteArray::fromHex("6700") + kEnd);
}

TEST_F(DeviceLinkTest, CancelStopsAfterTheCurrentLineAndStillEndsTheTransfer) {
    connect();
    tones.assign(20, Tone{14, 16});
    link.sendTones();
    clock.advance(660);  // start, start, two tone lines
    EXPECT_EQ(view.linesSent, 4);
    link.cancelTransfer();
    EXPECT_EQ(view.linesTotal, 6);  // what is left: the end line twice
    clock.advance(219);
    EXPECT_EQ(view.linesSent, 4);  // the last tone line keeps its pause
    clock.advance(1);
    EXPECT_EQ(view.linesSent, 5);
    clock.advance(1000);
    EXPECT_FALSE(link.transferRunning());
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "Transfer cancelled: 10 of 20 tones were sent.");
    const QByteArray line = QByteArray::fromHex("66051a101a101a101a101a1000") + kEnd;
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("6500") + kEnd + QByteArray::fromHex("6500") + kEnd + line + line +
                                    QByteArray::fromHex("6700") + kEnd + QByteArray::fromHex("6700") + kEnd);
    // The line is free again.
    view.command = "AT";
    link.sendCommand();
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
}

TEST_F(DeviceLinkTest, APortLostDuringATransferStopsItWithAMessageAndNoSuccess) {
    connect();
    checkReceive(true);
    tones.assign(50, Tone{14, 16});
    link.sendTones();
    clock.advance(500);
    device.closeMaster();
    // Whichever notices first, the receive worker or the next write.
    ui.runFor(200);
    clock.advance(1000);
    EXPECT_FALSE(link.transferRunning());
    EXPECT_FALSE(view.transferShown);
    EXPECT_TRUE(dialogs.toasts.empty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Sending the tones to \"COM3\" failed after 3 of 14 lines: the port is "
                                               "no longer there"))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(view.log, QStringList{"\"COM3\" is no longer there; the port was closed."});
    clock.advance(60000);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(DeviceLinkTest, ShuttingDownDropsARunningTransferAtOnce) {
    connect();
    tones.assign(20, Tone{14, 16});
    link.sendTones();
    clock.advance(300);
    link.shutDown();
    EXPECT_FALSE(link.transferRunning());
    EXPECT_FALSE(ports.isConnected());
    clock.advance(5000);
    EXPECT_TRUE(dialogs.toasts.empty());
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("6500") + kEnd + QByteArray::fromHex("6500") + kEnd);
}

// A USB adapter that comes back under the same number is taken back only when it is the
// same device: one with another serial number plugged into the same socket is left alone.
TEST(DeviceLinkUsb, OnlyTheSameUsbDeviceIsTakenBack) {
    TempDir machine;
    machine.mkdir("ports");
    machine.mkdir("dev");
    const QString usb = machine.mkdir("sys/devices/usb1/1-1/1-1:1.0");
    machine.write("sys/devices/usb1/1-1/idVendor", "0403\n");
    machine.write("sys/devices/usb1/1-1/idProduct", "6001\n");
    auto plugIn = [&](const PtyPair& adapter, const char* serial) {
        machine.write("sys/devices/usb1/1-1/serial", QByteArray(serial) + '\n');
        QFile::remove(machine.file("dev/ttyUSB0"));
        QFile::link(adapter.slavePath(), machine.file("dev/ttyUSB0"));
    };
    machine.mkdir("sys/class/tty/ttyUSB0");
    QFile::link(usb, machine.file("sys/class/tty/ttyUSB0/device"));

    PtyPair first;
    ASSERT_TRUE(first.ok());
    plugIn(first, "A1");
    UiQueue ui;
    FakeConnectionView view;
    FakeClock clock;
    FakeDialogs dialogs{&clock};
    ToneList tones;
    SerialPortManager ports{PortRegistry({machine.file("sys"), machine.file("dev"), machine.file("ports")})};
    ports.setUiHandOver(ui.handOver());
    DeviceLink link{view, clock, dialogs, ports, tones};
    ASSERT_TRUE(link.start());
    EXPECT_EQ(view.devices, QStringList{"33"});
    link.connectSelected();
    ASSERT_EQ(ports.portSerial(), "A1");

    first.closeMaster();
    ASSERT_TRUE(ui.runUntil([&] { return !ports.isConnected(); }));
    PtyPair other, same;
    plugIn(other, "B2");
    clock.advance(5 * DeviceLink::ReconnectPollMSec);
    EXPECT_FALSE(ports.isConnected());
    plugIn(same, "A1");
    clock.advance(DeviceLink::ReconnectPollMSec);
    ASSERT_TRUE(ports.isConnected());
    EXPECT_EQ(view.log.last(), "\"COM33\" is back; the port was opened again.");
}
