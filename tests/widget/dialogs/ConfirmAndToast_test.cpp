/*
 * Checks the Qt confirmation dialog and toast window on the real clock and event loop. The
 * confirmation dialog is modal, so each test queues its actions with a zero-delay timer before the
 * call that opens it, and they then run inside the dialog's own loop. The toast is not modal, so
 * tests poll its visibility with spinUntil instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/QtPrint.h"
#include "support/WhenModal.h"

#include "ui/QtDialogs.h"
#include "ui/QtClock.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/ToastWindow.h"

namespace {

// Acts on the confirmation dialog once it is up (it is modal: the call that shows it does
// not return until it closes).
void whenDialogOpen(std::function<void(ConfirmDialog&)> act) {
    // A zero-delay timer fires on the next event-loop pass, which is the dialog's modal loop, so
    // activeModalWidget is the dialog by then.
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
    });
}

void click(ConfirmDialog& dlg, const char* button) {
    QTest::mouseClick(control<QPushButton>(&dlg, button), Qt::LeftButton);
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

// The toast window as scripts find it: the top-level window of that name.
ToastWindow* findToastWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FmxToastForm") return qobject_cast<ToastWindow*>(w);
    return nullptr;
}

// The real dialogs on the real clock and timers.
struct QtDialogsTest : ::testing::Test {
    QtClock clock;
    QtDialogs dialogs{clock};
};

}  // namespace

TEST_F(QtDialogsTest, ConfirmShowsTheQuestionAndRunsOkWhileOpen) {
    QString title, memo, cancelText;
    int width = 0, panelHeight = 0;
    whenDialogOpen([&](ConfirmDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), "MessageDlg");
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        title = control<QLabel>(&dlg, "Label1")->text();
        memo = control<QPlainTextEdit>(&dlg, "moMessage")->toPlainText();
        cancelText = control<QPushButton>(&dlg, "btnCancel")->text();
        width = dlg.width();
        panelHeight = control<QFrame>(&dlg, "pnlMsg")->height();
        click(dlg, "btnOk");
    });
    int okCalls = 0;
    bool openDuringOk = false;
    dialogs.showConfirmDialog(
        "Clear Current [5] Tone Data?\r\rSure",
        [&] {
            ++okCalls;
            // Records whether the OK action runs while the dialog is still the active modal
            // widget, that is, before it closes.
            openDuringOk = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        },
        [] { ADD_FAILURE() << "Cancel ran"; });
    EXPECT_EQ(okCalls, 1);
    EXPECT_TRUE(openDuringOk);
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(cancelText, "Cancel");
    // Each "\r" becomes a line break and the empty middle line is shown as a single space, so
    // "?\r\rSure" gives three lines.
    EXPECT_EQ(memo, "Clear Current [5] Tone Data?\n \nSure");
    EXPECT_GE(width, 200);
    EXPECT_LE(width, 303);
    // Three lines plus two between the title and the buttons, well under the window.
    EXPECT_GT(panelHeight, 90);
    // Together with the width bounds, this keeps the panel sized to its text and well within the
    // window.
    EXPECT_LT(panelHeight, 379);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtDialogsTest, ConfirmCancelAndEscapeRunNoOkAction) {
    struct Case {
        const char* what;
        std::function<void(ConfirmDialog&)> close;
        int cancels;
    };
    // Cancel runs the Cancel action once, while Escape closes the dialog without running either
    // action.
    const Case cases[] = {
        {"Cancel", [](ConfirmDialog& d) { click(d, "btnCancel"); }, 1},
        {"Escape", [](ConfirmDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        whenDialogOpen(c.close);
        int oks = 0, cancels = 0;
        dialogs.showConfirmDialog("Question?", [&] { ++oks; }, [&] { ++cancels; });
        EXPECT_EQ(oks, 0) << c.what;
        EXPECT_EQ(cancels, c.cancels) << c.what;
    }
    // Cancel with no Cancel action: nothing runs, nothing breaks.
    whenDialogOpen([](ConfirmDialog& d) { click(d, "btnCancel"); });
    int oks = 0;
    // A null Cancel action is allowed; pressing Cancel then runs nothing.
    dialogs.showConfirmDialog("Question?", [&] { ++oks; }, nullptr);
    EXPECT_EQ(oks, 0);
}

TEST_F(QtDialogsTest, OneToastWindowShowsTheLinesAndHidesItself) {
    // Each "\r"-separated line is prefixed with three spaces on one label, so "Saved\rsong.mtf"
    // shows as "   Saved   song.mtf".
    dialogs.toast("Saved\rsong.mtf", 500);
    ASSERT_TRUE(spinUntil([&] { return findToastWindow() && findToastWindow()->isVisible(); }));
    ToastWindow* window = findToastWindow();
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->size(), QSize(234, 184));
    auto* label = window->findChild<QLabel*>("lblMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "   Saved   song.mtf");
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), 0xFFD3F9FFu);
    EXPECT_EQ(window->fillColor(), 0xBE000000u);

    ASSERT_TRUE(spinUntil([&] { return !window->isVisible(); }));
    // The fill alpha drops by one fading step before the window hides, and that value is not reset
    // afterwards.
    EXPECT_EQ(window->fillColor(), 0xB4000000u);  // one fading step, then gone

    // The next toast reuses the same window and starts from the faded alpha.
    dialogs.toast("Again", 300);
    // The second toast reuses the hidden window, keeping both its label and the faded fill colour.
    ASSERT_TRUE(spinUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(findToastWindow(), window);
    EXPECT_EQ(label->text(), "   Again");
    EXPECT_EQ(window->fillColor(), 0xB4000000u);
    ASSERT_TRUE(spinUntil([&] { return !window->isVisible(); }));
}
