// Every dialog opened while another is up belongs to it and stands above it; without a
// compositing manager the confirmation dialog and the toast draw nothing see-through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "ui/QtClock.h"
#include "ui/QtDialogs.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/ToastWindow.h"

namespace {

template <typename Pred>
bool spinUntil(Pred done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
}

// Closes whatever dialog the script left open, the way its user would.
void dismiss(QWidget* dialog) {
    if (auto* ok = dialog->findChild<QPushButton*>("btnOk")) {
        QTest::mouseClick(ok, Qt::LeftButton);
        return;
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
}

struct Stacking : ::testing::Test {
    QtClock clock;
    QWidget mainWindow;
    QtDialogs dialogs{clock, &mainWindow};
    TempDir dir;
};

}  // namespace

// The save flow's questions come from the browser's callback, while the browser is still
// up: each belongs to the browser, and the window system is told it stands above it.
TEST_F(Stacking, QuestionsAskedFromTheBrowserBelongToIt) {
    const struct {
        const char* what;
        std::function<void(Dialogs&)> ask;
    } cases[] = {
        {"song-name prompt",
         [](Dialogs& d) { d.inputQuery("Enter Song Name", {"Song Name"}, {"x"}, nullptr); }},
        {"save-error message", [](Dialogs& d) { d.showMessage("Could not save"); }},
        {"confirmation", [](Dialogs& d) { d.showConfirmDialog("Replace it?", nullptr, nullptr); }},
    };
    mainWindow.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* browser = nullptr;
        QWindow* browserWindow = nullptr;
        QWidget* owner = nullptr;
        QWindow* transientFor = nullptr;
        whenModal([&](QWidget* d) {
            browser = d;
            browserWindow = d->windowHandle();
            QTest::mouseClick(d->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
        dialogs.showFileBrowser(
            dir.file("fn"), "Save", BrowseMode::File,
            [&](const QStringList&) {
                whenModal(
                    [&](QWidget* question) {
                        owner = question->parentWidget();
                        transientFor = question->windowHandle()->transientParent();
                        dismiss(question);
                    },
                    browser);
                c.ask(dialogs);
            },
            {".mtf"}, true);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(owner, browser);
        EXPECT_EQ(transientFor, browserWindow);
    }
}

// With no other dialog up, a question belongs to the main window.
TEST_F(Stacking, AQuestionOnItsOwnBelongsToTheMainWindow) {
    mainWindow.show();
    QWidget* owner = nullptr;
    whenModal([&](QWidget* question) {
        owner = question->parentWidget();
        dismiss(question);
    });
    dialogs.showConfirmDialog("Clear?", nullptr, nullptr);
    EXPECT_EQ(owner, &mainWindow);
}

// An owner that goes away while its question is up takes the question with it; the call
// that asked returns as if Cancel had been pressed and nothing is deleted twice.
TEST(OwnerGone, AQuestionWhoseOwnerGoesIsCancelled) {
    QtClock clock;
    auto* owner = new QWidget;
    QtDialogs dialogs{clock, owner};
    owner->show();
    whenModal([owner](QWidget*) { delete owner; });
    int result = 0;
    QStringList values;
    dialogs.inputQuery("Enter Song Name", {"Song Name"}, {"Song Name"}, [&](int r, const QStringList& v) {
        result = r;
        values = v;
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(values, QStringList{"Song Name"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A toast asked for while a question is up stands above that question.
TEST_F(Stacking, AToastShownDuringAQuestionStandsAboveIt) {
    QWindow* toastAbove = nullptr;
    QWindow* question = nullptr;
    whenModal([&](QWidget* d) {
        question = d->windowHandle();
        dialogs.toast("Saved", 300);
        ASSERT_TRUE(spinUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == u"FmxToastForm" && w->isVisible()) return true;
            return false;
        }));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FmxToastForm")
                toastAbove = w->windowHandle()->transientParent();
        dismiss(d);
    });
    dialogs.showConfirmDialog("Clear?", nullptr, nullptr);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(toastAbove, question);
}

// Where alpha would show as black, the confirmation dialog is cut to its panel and the
// toast is painted at full opacity; where a compositor shows alpha they stay as designed.
TEST(Translucency, WithoutCompositingNothingIsSeeThrough) {
    for (const bool translucent : {true, false}) {
        SCOPED_TRACE(translucent ? "compositing" : "no compositing");
        ConfirmDialog confirm(nullptr, translucent);
        confirm.setQuestion("Clear Current [5] Tone Data?");
        confirm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&confirm));
        const QRect panel = confirm.findChild<QFrame*>("pnlMsg")->geometry();
        EXPECT_LT(panel.height(), confirm.height());  // bands above and below the panel
        EXPECT_EQ(confirm.testAttribute(Qt::WA_TranslucentBackground), translucent);
        EXPECT_EQ(confirm.mask(), translucent ? QRegion() : QRegion(panel));
        confirm.close();

        ToastWindow toast(translucent);
        toast.setFillColor(0x32000000);  // black at the lowest alpha of the fade
        toast.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toast));
        const QRgb corner = toast.grab().toImage().pixel(1, 1);
        EXPECT_EQ(qAlpha(corner), translucent ? 0x32 : 0xFF);
        EXPECT_EQ(toast.fillColor(), 0x32000000u);  // the fade itself goes on as before
        toast.hideWindow();
    }
}
