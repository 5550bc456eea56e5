#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/QtPrint.h"

#include "app/dialogs/FmxToastForm.h"
#include "ui/FmxMessageForm.h"
#include "ui/QtPlatform.h"
#include "ui/ToastWindow.h"

namespace {

// Acts on the confirmation dialog once it is up (it is modal: the call that shows it does
// not return until it closes).
void whenDialogOpen(std::function<void(TFmxMessageForm&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<TFmxMessageForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
    });
}

template <typename Pred>
bool spinUntil(Pred done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
    return done();
}

}  // namespace

TEST(ConfirmDialog, ShowsTheQuestionAndRunsOkWhileOpen) {
    QtPlatform platform;
    QString title, memo, cancelText;
    int width = 0, panelHeight = 0;
    whenDialogOpen([&](TFmxMessageForm& dlg) {
        EXPECT_EQ(dlg.objectName(), "MessageDlg");
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        title = dlg.Label1->text();
        memo = dlg.moMessage->toPlainText();
        cancelText = dlg.btnCancel->text();
        width = dlg.width();
        panelHeight = dlg.pnlMsg->height();
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
    });
    int okCalls = 0;
    bool openDuringOk = false;
    platform.showConfirmDialog(
        "Clear Current [5] Tone Data?\r\rSure",
        [&] {
            ++okCalls;
            openDuringOk = qobject_cast<TFmxMessageForm*>(QApplication::activeModalWidget());
        },
        [] { ADD_FAILURE() << "Cancel ran"; });
    EXPECT_EQ(okCalls, 1);
    EXPECT_TRUE(openDuringOk);
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(cancelText, "Cancel");
    EXPECT_EQ(memo, "Clear Current [5] Tone Data?\n \nSure");
    EXPECT_GE(width, 200);
    EXPECT_LE(width, 303);
    // Three lines plus two between the title and the buttons, well under the window.
    EXPECT_GT(panelHeight, 90);
    EXPECT_LT(panelHeight, 379);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ConfirmDialog, CancelAndEscapeRunNoOkAction) {
    QtPlatform platform;
    struct Case {
        const char* what;
        std::function<void(TFmxMessageForm&)> close;
        int cancels;
    };
    const Case cases[] = {
        {"Cancel", [](TFmxMessageForm& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }, 1},
        {"Escape", [](TFmxMessageForm& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        whenDialogOpen(c.close);
        int oks = 0, cancels = 0;
        platform.showConfirmDialog("Question?", [&] { ++oks; }, [&] { ++cancels; });
        EXPECT_EQ(oks, 0) << c.what;
        EXPECT_EQ(cancels, c.cancels) << c.what;
    }
    // Cancel with no Cancel action: nothing runs, nothing breaks.
    whenDialogOpen([](TFmxMessageForm& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
    int oks = 0;
    platform.showConfirmDialog("Question?", [&] { ++oks; }, nullptr);
    EXPECT_EQ(oks, 0);
}

TEST(Toast, OneWindowShowsTheLinesAndHidesItself) {
    QtPlatform platform;
    platform.toast("Saved\rsong.mtf", 500);
    ASSERT_TRUE(spinUntil([&] { return platform.toastWindow() && platform.toastWindow()->isVisible(); }));
    QtToastWindow* window = platform.toastWindow();
    EXPECT_EQ(window->objectName(), "FmxToastForm");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->size(), QSize(234, 184));
    auto* label = window->findChild<QLabel*>("lblMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "   Saved   song.mtf");
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), 0xFFD3F9FFu);
    EXPECT_EQ(window->fillColor(), 0xBE000000u);

    ASSERT_TRUE(spinUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->fillColor(), 0xB4000000u);  // one fading step, then gone

    // The next toast reuses the same window and starts from the faded alpha.
    platform.toast("Again", 300);
    ASSERT_TRUE(spinUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(platform.toastWindow(), window);
    EXPECT_EQ(label->text(), "   Again");
    EXPECT_EQ(window->fillColor(), 0xB4000000u);
    ASSERT_TRUE(spinUntil([&] { return !window->isVisible(); }));
}
