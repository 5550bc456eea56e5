/*
 * Tests of the Connection page wired through wireDeviceLink to a started DeviceLink, over the real
 * port manager on a pty registered as COM2, with a fake clock and fake dialogs. SetUp gives the
 * port manager the UI queue's hand-over, attaches a transfer strip, wires the page, starts the
 * link and only then shows the window. Tests find controls by object name, click them, and check
 * the bytes that reach the pty's device end, the log text, the transfer strip and the toasts.
 * Members are built in declaration order, so the device reference follows machine and the link is
 * built after the page, port manager and tones it is given.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/devicelink/DeviceLink.h"
#include "device/SerialPortManager.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/PtyPort.h"
#include "support/QtPrint.h"
#include "support/UiQueue.h"
#include "ui/ConnectionPage.h"
#include "ui/DeviceLinkWiring.h"
#include "ui/TransferStrip.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// The real Connection page wired to the device link, with a button standing in for the
// Program page's Send, and the real port manager over a pty registered as COM2. The clock
// and the dialogs are fakes.
class ConnectionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here stops the test before its body runs, so no test runs without a
        // working pty.
        ASSERT_TRUE(machine.ok());
        // Text received from the port reaches the page through this queue, which is why the
        // receive check later pumps it with ui.runUntil.
        ports.setUiHandOver(ui.handOver());
        // The strip is parented to the tab, so its controls are children of the tab that control()
        // can find.
        page.setTransferStrip(new TransferStrip(&tab));
        // The connections are kept so the first control test can cut them and see Discover do
        // nothing.
        connections = wireDeviceLink(page, &programSend, link);
        // Starting the link hides the debug panes, which the first test expects once the window is
        // shown.
        link.start();
        tab.resize(800, 600);
        tab.show();
        // The isVisible checks only hold once the window is actually shown, hence the wait for
        // exposure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    // findChild searches the whole widget tree under the tab; a missing name is a non-fatal
    // failure and returns null, so callers that dereference the result should ASSERT first.
    template <typename W = QWidget>
    W* control(const char* name) {
        auto* w = tab.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString logText() { return control<QPlainTextEdit>("mmLog")->toPlainText(); }

    PtyPort machine{2};
    PtyPair& device = machine.device;
    UiQueue ui;
    FakeClock clock;
    FakeDialogs dialogs{&clock};
    ToneList tones;
    SerialPortManager ports{machine.registry()};
    QWidget tab;
    // The page is a Qt child of the tab and is deleted with it; the tab is declared before the
    // link, so it is destroyed after it and the page outlives the link.
    ConnectionPage& page = *new ConnectionPage(&tab);
    QToolButton programSend;
    DeviceLink link{page, clock, dialogs, ports, tones};
    QList<QMetaObject::Connection> connections;
};

}  // namespace

TEST_F(ConnectionPageTest, HasEveryControlByNameWithItsTextAndIcon) {
    for (const char* name : {"loConnect", "tlbarConnect", "lbxDevices", "spltDevices", "loLog",
                             "tlbarLog", "edCommand", "mmLog"})
        EXPECT_TRUE(control(name)->isVisible()) << name;
    EXPECT_EQ(control<QCheckBox>("ckbxReceiveLog")->text(), "Receive");
    const struct {
        const char* name;
        const char* text;
        int icon;
        QToolButton* typed;
    } buttons[] = {{"sbDiscover", "Discover", 4, page.discoverButton()},
                   {"sbConnect", "Connect", 6, page.connectButton()},
                   {"sbClearAll", "Clear", -1, page.clearButton()},
                   {"sbSendCommand", "Send", 2, page.sendCommandButton()}};
    for (const auto& b : buttons) {
        auto* button = control<QToolButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, b.typed) << b.name;
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_EQ(button->property("imageIndex").toInt(), b.icon) << b.name;
        // An image index of -1 means no icon: Clear is the only button with a null icon.
        EXPECT_EQ(button->icon().isNull(), b.icon < 0) << b.name;
    }
    EXPECT_EQ(page.receiveBox(), control<QCheckBox>("ckbxReceiveLog"));
    EXPECT_EQ(page.devicePanel(), control("loConnect"));
    EXPECT_EQ(page.logPanel(), control("loLog"));
    EXPECT_EQ(page.splitter(), control("spltDevices"));
    // Hidden as designed once the link has started.
    EXPECT_FALSE(control("mmDebug")->isVisible());
    EXPECT_FALSE(control("spltDbg")->isVisible());
}

TEST_F(ConnectionPageTest, TheControlsDriveTheDeviceLink) {
    auto* list = control<QListWidget>("lbxDevices");
    ASSERT_EQ(list->count(), 1);
    // The list shows only the port number, while the tooltip holds the pty path.
    EXPECT_EQ(list->item(0)->text(), "2");
    EXPECT_EQ(list->item(0)->toolTip(), device.slavePath());
    EXPECT_EQ(list->currentRow(), 0);

    page.connectButton()->click();
    ASSERT_TRUE(ports.isConnected());
    // The held port shows: its entry in bold, Disconnect, and the status line.
    EXPECT_TRUE(list->item(0)->font().bold());
    EXPECT_EQ(page.connectButton()->text(), "Disconnect");
    EXPECT_EQ(control<QLabel>("lblPortStatus")->text(), "Connected to COM2 (" + device.slavePath() + ")");
    control<QLineEdit>("edCommand")->setText("AT");
    page.sendCommandButton()->click();
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    // Enter in the command line sends it as well.
    clock.advance(20);
    QTest::keyClick(control<QLineEdit>("edCommand"), Qt::Key_Return);
    // Enter must put the same bytes on the wire as the Send button.
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    clock.advance(20);

    page.receiveBox()->setChecked(true);
    device.write("OK");
    // Received bytes arrive asynchronously through the pty, so the check waits rather than reading
    // at once.
    ASSERT_TRUE(ui.runUntil([&] { return logText() == "OK"; }));
    page.clearButton()->click();
    EXPECT_EQ(logText(), "");

    // A transfer shows its strip over the window, with lines sent out of lines to send.
    tones.push_back({14, 16});
    programSend.click();
    auto* strip = control("loTransfer");
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(control<QProgressBar>("prsbarTransfer")->maximum(), 5);
    clock.advance(440);
    EXPECT_EQ(control<QProgressBar>("prsbarTransfer")->value(), 3);
    EXPECT_EQ(control<QLabel>("lblTransfer")->text(), "Sending 1 tones to COM2: line 3 of 5");
    clock.advance(1100 - 440);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(device.readAll().contains(QByteArray::fromHex("66011a10000d0a0a0d")));
    ASSERT_FALSE(dialogs.toasts.empty());
    EXPECT_EQ(dialogs.toasts.back().text, "Music sent successfully [1] (1100 msec).");

    // Its Cancel ends the transfer early.
    tones.assign(20, Tone{14, 16});
    programSend.click();
    clock.advance(440);
    control<QToolButton>("sbCancelTransfer")->click();
    clock.advance(1000);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(dialogs.toasts.back().text, "Transfer cancelled: 5 of 20 tones were sent.");
    // The cancelled transfer's bytes are drained so that later reads from the device start empty.
    device.readAll();

    page.receiveBox()->setChecked(false);
    EXPECT_FALSE(ports.isReceiving());

    page.connectButton()->click();
    EXPECT_FALSE(ports.isConnected());
    EXPECT_FALSE(list->item(0)->font().bold());
    EXPECT_EQ(page.connectButton()->text(), "Connect");
    EXPECT_EQ(control<QLabel>("lblPortStatus")->text(), "Not connected");

    // Discover lists the ports again; once the connections are cut it does nothing.
    device.linkAs(machine.portsFolder(), 7);
    page.discoverButton()->click();
    EXPECT_EQ(list->count(), 2);
    // Once every wired connection is cut, port 7 is unregistered, yet the list keeps both entries.
    for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
    machine.unregister(7);
    page.discoverButton()->click();
    EXPECT_EQ(list->count(), 2);
}

TEST_F(ConnectionPageTest, TheLogDropsWholeEntriesOldestFirst) {
    // One at a time or several at once, an entry with line breaks in it stays one entry.
    for (const bool batch : {false, true}) {
        // Both passes must leave the same text, so the single and batch append paths are checked
        // against each other.
        SCOPED_TRACE(batch);
        page.clearLog();
        const QStringList entries{"one", "two\nlines", "cr\rend\r", "three\r\n", "four"};
        if (batch)
            page.appendLogEntries(entries);
        else
            for (const QString& e : entries) page.appendLog(e);
        page.removeOldestLog(3);
        // Removing three entries drops one, two\nlines and cr\rend\r whole; the trailing \r\n of
        // three shows as an empty line before four.
        EXPECT_EQ(logText(), "three\n\nfour");
        page.removeOldestLog(1);
        EXPECT_EQ(logText(), "four");
    }
    page.clearLog();
    page.appendLog("one");
    page.appendLog("two\nlines");
    page.appendLog("three\r\n");
    page.appendLog("four");
    page.removeOldestLog(2);
    EXPECT_EQ(logText(), "three\n\nfour");
    page.removeOldestLog(1);
    EXPECT_EQ(logText(), "four");
    // Asking to remove more entries than remain empties the log, and a later append starts again
    // from nothing.
    page.removeOldestLog(5);
    EXPECT_EQ(logText(), "");
    page.appendLog("five");
    EXPECT_EQ(logText(), "five");
    page.clearLog();
    // Removing from an empty log must not eat into entries appended afterwards.
    page.removeOldestLog(1);
    page.appendLog("six");
    page.appendLog("seven");
    page.removeOldestLog(1);
    EXPECT_EQ(logText(), "seven");
}

TEST_F(ConnectionPageTest, ShowsWhatTheLinkSetsAndTellsWhatThePersonEntered) {
    page.setDeviceList({"COM1", "COM34"}, {"ttyS0"});
    EXPECT_EQ(page.deviceCount(), 2);
    EXPECT_EQ(page.deviceText(1), "COM34");
    EXPECT_EQ(control<QListWidget>("lbxDevices")->item(0)->toolTip(), "ttyS0");
    // Filling the list selects nothing, and setting an index past the end clears the selection
    // back to -1.
    EXPECT_EQ(page.deviceIndex(), -1);
    page.setDeviceIndex(1);
    EXPECT_EQ(page.deviceIndex(), 1);
    page.setDeviceIndex(5);
    EXPECT_EQ(page.deviceIndex(), -1);
    page.appendLog("one");
    page.appendLog("two");
    EXPECT_EQ(logText(), "one\ntwo");
    page.clearLog();
    EXPECT_EQ(logText(), "");
    control<QLineEdit>("edCommand")->setText("AT");
    EXPECT_EQ(page.commandText(), "AT");
    page.receiveBox()->setChecked(true);
    EXPECT_TRUE(page.receiveChecked());
    control<QPlainTextEdit>("mmDebug")->setPlainText("x");
    page.clearDebug();
    EXPECT_EQ(control<QPlainTextEdit>("mmDebug")->toPlainText(), "");
    page.setDebugVisible(true);
    EXPECT_TRUE(control("mmDebug")->isVisible());
    EXPECT_TRUE(control("spltDbg")->isVisible());
}
