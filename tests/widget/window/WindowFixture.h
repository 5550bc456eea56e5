#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "app/MainForm.h"
#include "ui/ControllerWiring.h"
#include "ui/KeyWidget.h"
#include "ui/MainWindow.h"
#include "support/FakePlatform.h"
#include "support/QtPrint.h"
#include "support/TempDir.h"

// The real window with its controller started on the virtual clock, shown offscreen at a
// landscape size.
class PianoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        platform.documents = home.file("Documents");
        platform.resources["48_NOTES"] = "recording";
        wireController(window, form);
        form.FormCreate();
        window.resize(1000, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        window.attach(nullptr);
        form.FormDestroy();
    }

    KeyWidget& key(const char* name) {
        auto* k = qobject_cast<KeyWidget*>(window.control(QString::fromLatin1(name)));
        EXPECT_NE(k, nullptr) << name;
        return *k;
    }
    // A point of a key in window coordinates, as a fraction of its width and height.
    QPoint at(KeyWidget& k, double fx, double fy) {
        return k.mapTo(&window, QPoint(int(k.width() * fx), int(k.height() * fy)));
    }
    void moveTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseEvent(QTest::MouseMove, window.windowHandle(), Qt::NoButton, mods, p);
    }
    // The colour the key shows on screen, read from its painted face.
    static QRgb shown(KeyWidget& k) {
        return k.grab().toImage().pixel(k.width() / 2, k.height() * 3 / 4);
    }
    // Key ids whose notes the player was sent to, after the handed-over starts ran.
    std::vector<int> sounded() {
        platform.processEvents();
        std::vector<int> keys;
        for (const std::string& call : platform.lastPlayer->calls)
            if (call.rfind("setCurrentTime ", 0) == 0)
                keys.push_back(int((std::stoll(call.substr(15)) - 1'000'000) / 10'000'000));
        return keys;
    }

    TempDir home;
    FakePlatform platform;
    MainWindow window;
    TMainForm form{window, platform};
};
