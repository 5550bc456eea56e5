/*
 * Drives the main window through its named controls against a real port manager whose only device
 * is a pseudo-terminal linked into a temporary ports folder as port 2. Bytes sent by the buttons
 * are read back from the pty, and bytes written to it reach the log. SetUp order matters: the
 * device link exists before the manager scans its registry, the UI hand-over is set before any
 * read can arrive, and the platform fakes are filled before FormCreate.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/MainForm.h"
#include "device/WinComportManager.h"
#include "ui/ControllerWiring.h"
#include "ui/MainWindow.h"
#include "support/FakePlatform.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "support/UiQueue.h"

namespace {

// The real window and controller, the real port manager over a pty registered as COM2.
class ConnectionWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        tmp.mkdir("ports");
        // The registry lists this ports folder, so the device list later shows exactly one entry,
        // "2", whose tooltip is the pty's slave path.
        ASSERT_TRUE(device.linkAs(tmp.file("ports"), 2));
        manager = TWinComportManager::Create(PortRegistry({tmp.file("sys"), "/dev", tmp.file("ports")}));
        // Port reads are handed to the test's UiQueue and reach the window only while that queue
        // runs, as runUntil does below.
        manager->SetUiHandOver(ui.handOver());
        platform.documents = tmp.file("Documents");
        platform.resources["48_NOTES"] = "recording";
        wireController(window, form);
        form.FormCreate();
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        // The window is cleared of its attachment before the form is destroyed, and the manager is
        // freed last.
        window.attach(nullptr);
        form.FormDestroy();
        manager->Free();
    }

    void click(const char* name) {
        // control() returns a plain widget; qobject_cast yields null for anything that is not a
        // button, and the assert then reports the name.
        auto* button = qobject_cast<QAbstractButton*>(window.control(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    QString logText() { return window.findChild<QPlainTextEdit*>("mmLog")->toPlainText(); }

    TempDir tmp;
    PtyPair device;
    UiQueue ui;
    TWinComportManager* manager = nullptr;
    FakePlatform platform;
    MainWindow window;
    TMainForm form{window, platform};
};

}  // namespace

TEST_F(ConnectionWindow, TheControlsDriveTheDeviceLink) {
    EXPECT_EQ(window.activePage(), 0);
    auto* list = window.findChild<QListWidget*>("lbxDevices");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "2");
    EXPECT_EQ(list->item(0)->toolTip(), device.slavePath());
    EXPECT_EQ(list->currentRow(), 0);

    click("sbConnect");
    ASSERT_TRUE(manager->IsConnected());
    window.findChild<QLineEdit*>("edCommand")->setText("AT");
    click("sbSendCommand");
    EXPECT_EQ(device.readAll(), QByteArray::fromHex("41540d0a0a0d"));

    window.findChild<QCheckBox*>("ckbxReceiveLog")->setChecked(true);
    device.write("OK");
    // The reply travels through the UI queue, so the log is polled until it matches rather than
    // checked at once.
    ASSERT_TRUE(ui.runUntil([&] { return logText() == "OK"; }));
    click("sbClearAll");
    EXPECT_EQ(logText(), "");

    form.FMusicTones->push_back({14, 16});
    click("sbSend");
    EXPECT_TRUE(device.readAll().contains(QByteArray::fromHex("66011a10000d0a0a0d")));
    ASSERT_FALSE(platform.toasts.empty());
    EXPECT_EQ(platform.toasts.back().text, "Music sent successfully [1] (1100 msec).");

    window.findChild<QCheckBox*>("ckbxReceiveLog")->setChecked(false);
    // Unchecking the receive-log box leaves the manager's read callback empty, so incoming data no
    // longer goes to the log.
    EXPECT_FALSE(bool(manager->OnReadString()));
}

TEST_F(ConnectionWindow, TheLogDropsWholeEntriesOldestFirst) {
    window.appendLog("one");
    window.appendLog("two\nlines");
    window.appendLog("three\r\n");
    window.appendLog("four");
    // Entries, not lines, are removed: "two\nlines" is one entry, so removing 2 drops "one" and
    // "two\nlines", and the "\r\n" ending of "three" leaves a blank line before "four".
    window.removeOldestLog(2);
    EXPECT_EQ(logText(), "three\n\nfour");
    window.removeOldestLog(1);
    EXPECT_EQ(logText(), "four");
    // Asking for more entries than exist (5 of 1) just empties the log; removing from an empty log
    // after clearLog is harmless too.
    window.removeOldestLog(5);
    EXPECT_EQ(logText(), "");
    window.appendLog("five");
    EXPECT_EQ(logText(), "five");
    window.clearLog();
    window.removeOldestLog(1);
    window.appendLog("six");
    window.appendLog("seven");
    window.removeOldestLog(1);
    EXPECT_EQ(logText(), "seven");
}
