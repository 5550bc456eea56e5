// The file browser on small and scaled screens: it never grows past the screen's
// available area, OK, Cancel and the name field stay inside it at its least size, and
// Enter in the name field confirms as OK does.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/QtPrint.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "ui/QtClock.h"
#include "ui/QtDialogs.h"

namespace {

// The controls a save cannot be finished without, wholly inside the dialog and shown.
void expectFinishable(QWidget* dialog) {
    for (const char* name : {"edActFolderFile", "btnOk", "btnCancel"}) {
        auto* w = control<QWidget>(dialog, name);
        const QRect inDialog(w->mapTo(dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(dialog->rect().contains(inDialog)) << name;
        EXPECT_GT(w->width(), 20) << name;
    }
}

struct BrowserFit : ::testing::Test {
    bool save(std::function<void(QWidget*)> script) {
        whenModal(std::move(script));
        return dialogs.showFileBrowser(
            dir.file("fn"), "Save", BrowseMode::File,
            [this](const QStringList& paths) { result = paths.join(u';'); }, {".mtf"}, true);
    }
    QtClock clock;
    QtDialogs dialogs{clock};
    TempDir dir;
    QString result;
};

}  // namespace

// Saving starts in the name field with its text selected: typing replaces it, and Enter
// saves.
TEST_F(BrowserFit, EnterInTheNameFieldDoesWhatOkDoes) {
    const bool ok = save([](QWidget* d) {
        auto* name = control<QLineEdit>(d, "edActFolderFile");
        EXPECT_EQ(d->focusWidget(), name);
        EXPECT_EQ(name->selectedText(), "NewFolderFile");
        QTest::keyClicks(name, "tune");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, dir.path() + "/tune");
}

TEST_F(BrowserFit, StaysInsideTheScreenAndKeepsItsButtonsAtItsLeastSize) {
    save([](QWidget* d) {
        const QRect area = d->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(d->frameGeometry())) << "frame outside the screen";
        expectFinishable(d);

        // A 1920 x 1080 screen at 200 % offers 960 x 540 less the window manager's
        // frame: the browser's least size must fit in it, and still be finishable there.
        const QSize least = d->minimumSizeHint().expandedTo(d->minimumSize());
        EXPECT_LE(least.width(), 960 - 40);
        EXPECT_LE(least.height(), 540 - 60);
        d->resize(least);
        QCoreApplication::processEvents();
        expectFinishable(d);
        QTest::mouseClick(control<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
}
