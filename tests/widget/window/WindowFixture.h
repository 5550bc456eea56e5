#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "app/Piano.h"
#include "support/FakeMachine.h"
#include "support/QtPrint.h"
#include "ui/ConnectionPage.h"
#include "ui/KeyWidget.h"
#include "ui/MainWindow.h"
#include "ui/PianoWiring.h"
#include "ui/ProgramPage.h"

// The real window wired to a piano started on the virtual clock, shown offscreen at a
// landscape size.
class PianoWindow : public ::testing::Test, protected FakeMachine {
protected:
    void SetUp() override {
        piano.start();
        window.resize(1000, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        wiring.reset();
        piano.shutDown();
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
    MainWindow window;
    Piano piano{window, window.programPage(), window.connectionPage(), clock, dialogs, resources,
                makePlayer(), ports};
    std::unique_ptr<PianoWiring> wiring = std::make_unique<PianoWiring>(window, piano);
};
