/*
 * Tests the connection page of the main form end to end: listing ports, connecting, sending
 * commands and tone lists, logging what arrives, and start-up and shut-down. Each test drives
 * TMainForm through a FakeView and FakePlatform, with the fixture's manager over a
 * pseudo-terminal. Received data and port loss reach the form only when a test drains the UiQueue
 * with runFor or runUntil. Pauses show up as exact differences in the platform's tick count.
 */
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeView.h"
#include "support/QtPrint.h"
#include "support/UiQueue.h"

#include "app/MainForm.h"

namespace {

// The controller on a fake window and clock, with the real port manager over a pty
// registered as COM3; a queue plays the UI thread for the receive worker.
class ConnectionPage : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // Installed before Init_DeviceLink, so whatever the link starts already posts through ui
        // rather than calling the form directly.
        manager->SetUiHandOver(ui.handOver());
        form.Init_DeviceLink();
    }
    void TearDown() override {
        // The form's link is closed first, while the fixture's manager and device still exist.
        form.Close_DeviceLink();
        LinkFixture::TearDown();
    }

    bool discover() {
        // Starting at -1 makes the check below fail if DiscoverDevices never writes the count.
        int count = -1;
        const bool found = form.DiscoverDevices(count);
        EXPECT_EQ(count, view.deviceCount());
        return found;
    }
    // Sets the checkbox in the view, then runs the change handler as a click would;
    // LogReceivedText also reads view.receive on its own.
    void checkReceive(bool on) {
        view.receive = on;
        form.ckbxReceiveLogChange();
    }

    FakeView view;
    FakePlatform platform;
    TMainForm form{view, platform};
    UiQueue ui;
};

}  // namespace

TEST_F(ConnectionPage, DiscoverListsPortNumbersSortedAsTextWithTheFirstSelected) {
    // Adds the same device a second time as COM12; sorted as text, "12" comes before "3", so the
    // second tooltip belongs to COM3 and shows the pty's slave path.
    device.linkAs(tmp.file("ports"), 12);
    EXPECT_TRUE(discover());
    EXPECT_EQ(view.devices, (QStringList{"12", "3"}));
    EXPECT_EQ(view.deviceSel, 0);
    ASSERT_EQ(view.tooltips.size(), 2);
    EXPECT_EQ(view.tooltips[1], device.slavePath());

    // Rediscovering leaves a held port alone.
    view.deviceSel = 1;
    form.sbConnectClick();
    ASSERT_TRUE(manager->IsConnected());
    // With both port entries gone, rediscovery empties the list and clears the selection, but the
    // connection already open stays open.
    QFile::remove(tmp.file("ports/COM3"));
    QFile::remove(tmp.file("ports/COM12"));
    form.sbDiscoverClick();
    EXPECT_TRUE(view.devices.isEmpty());
    EXPECT_EQ(view.deviceSel, -1);
    EXPECT_FALSE(form.SelectDevice());
    EXPECT_TRUE(manager->IsConnected());
}

TEST_F(ConnectionPage, ConnectOpensTheSelectedPortAndSaysSo) {
    discover();
    form.sbConnectClick();
    ASSERT_TRUE(manager->IsConnected());
    EXPECT_EQ(manager->ConnectedPortName(), "COM3");
    ASSERT_EQ(platform.toasts.size(), 1u);
    EXPECT_EQ(platform.toasts[0].text, "\"3\" is connected.");
    EXPECT_EQ(platform.toasts[0].ms, 500);

    // Connect on the held port's entry closes and reopens it.
    form.sbConnectClick();
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_EQ(platform.toasts.size(), 2u);

    // Nothing selected: nothing happens and the port stays held.
    view.deviceSel = -1;
    form.sbConnectClick();
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_EQ(platform.toasts.size(), 2u);
    // Index 1 is past the end of the one-entry list, so nothing is opened.
    EXPECT_FALSE(form.ConnectDevice(1));
}

TEST_F(ConnectionPage, AFailedConnectLeavesNoPortHeldAndShowsNoToast) {
    const struct {
        const char* entry;
        bool message;  // an entry that is no number is reported; an absent port is not
    } cases[] = {{"4", false}, {"abc", true}, {"3x", true}, {"0x3", true}, {"", true},
                 {"99999999999", true}};
    // Every case first holds COM3, so each one also shows that a failed attempt releases the port
    // held before it; "4" is a valid number with no port behind it, and "99999999999" is too large
    // to be a port number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        discover();
        ASSERT_TRUE(form.ConnectDevice(0));
        view.setDeviceList({c.entry}, {});
        view.setDeviceIndex(0);
        platform.messages.clear();
        platform.toasts.clear();
        form.sbConnectClick();
        EXPECT_FALSE(manager->IsConnected());
        EXPECT_TRUE(platform.toasts.empty());
        if (c.message) {
            ASSERT_EQ(platform.messages.size(), 1);
            EXPECT_EQ(platform.messages[0], QString("\"%1\" is not a valid port number.").arg(c.entry));
        } else {
            EXPECT_TRUE(platform.messages.isEmpty());
        }
    }
}

TEST_F(ConnectionPage, ACommandGoesOutAsItsTextThenCrLfLfCrAndPauses20Ms) {
    discover();
    form.sbConnectClick();
    view.command = "AT";
    const std::uint32_t t0 = platform.tickCount();
    form.sbSendCommandClick();
    // The expected bytes are the command's two characters followed by the four-byte line ending.
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));
    EXPECT_EQ(platform.tickCount() - t0, 20u);
    EXPECT_EQ(view.command, "AT");  // the edit keeps its text
    EXPECT_TRUE(view.log.isEmpty());  // nothing is echoed

    view.command = "";
    form.sbSendCommandClick();
    EXPECT_EQ(device.readAll(), QByteArray());
    // The tick count is still t0 + 20: an empty command writes nothing and adds no pause.
    EXPECT_EQ(platform.tickCount() - t0, 20u);  // no pause either

    manager->CloseCOMPort();
    view.command = "AT";
    // With the port closed, SendLine still reports success and still pauses, which takes the total
    // to 40 ms.
    EXPECT_TRUE(form.SendLine("AT"));  // handed over, though nothing goes out
    EXPECT_EQ(platform.tickCount() - t0, 40u);
}

TEST_F(ConnectionPage, ReceivedPiecesBecomeLogEntriesWhileReceiveIsChecked) {
    discover();
    form.sbConnectClick();
    device.write("before");  // arrives while Receive is off
    ui.runFor(100);
    EXPECT_TRUE(view.log.isEmpty());
    checkReceive(true);
    ASSERT_TRUE(ui.runUntil([&] { return !view.log.isEmpty(); }));
    EXPECT_EQ(view.log, QStringList{"before"});

    // A NUL and a byte above 127 show that pieces become log text byte for byte as Latin-1; the
    // 106 characters awaited are the 6 of "before" plus these 100.
    QByteArray hundred(100, 'x');
    hundred[0] = '\0';
    hundred[50] = char(0xE9);  // Latin-1 e acute
    device.write(hundred);
    ASSERT_TRUE(ui.runUntil([&] { return view.log.join("").size() >= 106; }));
    QString joined;
    // Entry 0 is "before"; the later entries are the pieces of the 100 bytes, each at most 80
    // characters, and joined they give back the whole block.
    for (int i = 1; i < view.log.size(); ++i) {
        EXPECT_LE(view.log[i].size(), 80);
        joined += view.log[i];
    }
    EXPECT_EQ(joined, QString::fromLatin1(hundred));

    checkReceive(false);
    device.write("after");
    ui.runFor(100);
    EXPECT_FALSE(view.log.join("").contains("after"));
    // The view says unchecked even if the handler ran: nothing is added.
    form.LogReceivedText("late");
    EXPECT_FALSE(view.log.contains("late"));

    form.sbClearAllClick();
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(view.debugClears, 1);
}

TEST_F(ConnectionPage, TheLogDropsItsOldestEntriesPastTheLimit) {
    view.receive = true;
    // Filling exactly to LogLimit trims nothing; one more entry drops the LogTrimCount oldest, so
    // the list shrinks to LogLimit + 1 - LogTrimCount and starts at the number LogTrimCount.
    for (int i = 0; i < TMainForm::LogLimit; ++i) form.LogReceivedText(QByteArray::number(i));
    ASSERT_EQ(view.log.size(), TMainForm::LogLimit);
    EXPECT_EQ(view.log.first(), "0");
    form.LogReceivedText("new");
    ASSERT_EQ(view.log.size(), TMainForm::LogLimit + 1 - TMainForm::LogTrimCount);
    EXPECT_EQ(view.log.first(), QString::number(TMainForm::LogTrimCount));
    EXPECT_EQ(view.log.last(), "new");
    form.LogReceivedText("");  // an empty piece adds nothing
    EXPECT_EQ(view.log.last(), "new");

    // Clearing starts the count again.
    form.sbClearAllClick();
    // After a clear, LogLimit entries fit again with no trimming.
    for (int i = 0; i < TMainForm::LogLimit; ++i) form.LogReceivedText("y");
    EXPECT_EQ(view.log.size(), TMainForm::LogLimit);
}

TEST_F(ConnectionPage, APortThatVanishesIsClosedAndReportedOnceInTheLog) {
    discover();
    form.sbConnectClick();
    checkReceive(true);
    // Closing the master side makes the port vanish; the loss report travels through ui, and the
    // extra 100 ms of queue running would let a second report show up.
    device.closeMaster();
    ASSERT_TRUE(ui.runUntil([&] { return !manager->IsConnected(); }));
    ui.runFor(100);
    EXPECT_EQ(view.log, QStringList{"\"COM3\" is no longer there; the port was closed."});
    form.SendLine("AT");  // nothing held any more: no second report
    EXPECT_EQ(view.log.size(), 1);
}

TEST_F(ConnectionPage, StartUpOpensOnConnectionWithTheFirstPortAndShutDownClosesIt) {
    form.FormCreate();
    EXPECT_EQ(view.page, 0);
    EXPECT_EQ(view.devices, QStringList{"3"});
    EXPECT_EQ(view.deviceSel, 0);
    EXPECT_FALSE(manager->IsConnected());  // start-up lists but does not connect

    form.sbConnectClick();
    checkReceive(true);
    form.FormDestroy();
    EXPECT_FALSE(manager->IsConnected());
    // After FormDestroy both manager callbacks are empty, so nothing can call back into the
    // destroyed form.
    EXPECT_FALSE(bool(manager->OnReadString()));
    EXPECT_FALSE(bool(manager->OnPortLost()));
}

TEST_F(ConnectionPage, StartUpWithoutPortsOpensOnProgram) {
    QFile::remove(tmp.file("ports/COM3"));
    form.FormCreate();
    // With no port to list, start-up shows page 1 instead of page 0.
    EXPECT_EQ(view.page, 1);
    EXPECT_TRUE(view.devices.isEmpty());
    form.FormDestroy();
}

TEST_F(ConnectionPage, SendTransfersTheToneListAndReportsCountAndTime) {
    discover();
    form.sbConnectClick();
    form.FMusicTones = std::make_unique<ToneList>(ToneList{{14, 16}, {16, 16}, {18, 16}});
    platform.toasts.clear();
    form.sbSendClick();
    const QByteArray end = QByteArray::fromHex("0d0a0a0d");
    const QByteArray start = QByteArray::fromHex("6500") + end, stop = QByteArray::fromHex("6700") + end;
    // The stream is the start command twice, one frame carrying the three tones, then the stop
    // command twice, each followed by the line ending.
    EXPECT_EQ(device.readAll(), start + start + QByteArray::fromHex("66031a101c101e1000") + end + stop + stop);
    ASSERT_EQ(platform.toasts.size(), 1u);
    EXPECT_EQ(platform.toasts[0].text, "Music sent successfully [3] (1100 msec).");
    EXPECT_EQ(platform.toasts[0].ms, 2000);

    // No port: nothing goes out, the pauses and the toast still come.
    manager->CloseCOMPort();
    // Grows the list to 10 tones; the reported time grows with it, from 1100 ms for 3 tones to
    // 1520 ms for 10.
    form.FMusicTones->resize(10, {20, 5});
    form.sbSendClick();
    ASSERT_EQ(platform.toasts.size(), 2u);
    EXPECT_EQ(platform.toasts[1].text, "Music sent successfully [10] (1520 msec).");

    // An empty list sends nothing and says nothing.
    form.FMusicTones->clear();
    const std::uint32_t t0 = platform.tickCount();
    form.sbSendClick();
    EXPECT_EQ(platform.toasts.size(), 2u);
    // An unchanged tick count shows that an empty list adds no pauses either.
    EXPECT_EQ(platform.tickCount(), t0);
}

TEST_F(ConnectionPage, WithoutAManagerThePageListsNothingAndSendsNothing) {
    // The link is closed before Free, so the form no longer uses the manager that Free releases
    // and ComportManager becomes null.
    form.Close_DeviceLink();
    manager->Free();
    ASSERT_EQ(ComportManager, nullptr);
    EXPECT_FALSE(discover());
    view.setDeviceList({"3"}, {});
    EXPECT_FALSE(form.ConnectDevice(0));
    checkReceive(true);
    // Even with no manager at all, SendLine reports success.
    EXPECT_TRUE(form.SendLine("AT"));
    manager = TWinComportManager::Create(PortRegistry(PortRegistry::Places{}));  // for TearDown
}
