/*
 * Drives the program's own file browser, opened through QtDialogs on the real clock, with real
 * mouse and key events on a temporary folder. The folder holds two .mtf files of differing case, a
 * .txt file and a Songs subfolder with two more .mtf files. showFileBrowser blocks until the
 * dialog closes, so each test registers its script with whenModal before calling browse. The
 * script runs inside the dialog, finds controls by object name and ends with OK, Cancel or a
 * confirming double click. Chosen paths arrive through the keep callback in result, which stays
 * empty when nothing is chosen.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "core/text/FileNames.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "ui/QtDialogs.h"
#include "ui/QtClock.h"

namespace {

// Requires exactly one exact match, scrolls it into view so its rectangle is inside the viewport,
// then clicks its centre on the viewport, where the items are drawn.
void clickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

// Texts in display order, so comparisons also check the browser's sorting.
QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

class BrowserDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("one.mtf", "");
        dir.write("two.MTF", "");
        dir.write("notes.txt", "");
        dir.write("Songs/three.mtf", "");
        dir.write("Songs/four.mtf", "");
    }
    // A trailing slash lets expected paths be built by plain concatenation.
    QString root() const { return dir.path() + '/'; }
    Dialogs::PathChosen keep() {
        return [this](const QStringList& paths) { result = paths; };
    }
    // The browser as the parts reach it: through the Qt dialogs on the real clock.
    bool browse(const QString& path, const QString& title, bool saveMode) {
        // Only ".mtf" is passed; "two.MTF" being listed shows that the extension match ignores
        // case.
        return dialogs.showFileBrowser(path, title, BrowseMode::File, keep(), {".mtf"}, saveMode);
    }

    QtClock clock;
    QtDialogs dialogs{clock};
    TempDir dir;
    // An optional tells "callback never ran" apart from "ran with an empty list".
    std::optional<QStringList> result;
};

TEST_F(BrowserDialog, OpenModeIsDrivenWithClicks) {
    whenModal([this](QWidget* d) {
        for (const char* name : {"lblTitle", "cbRoot", "btnPriDir", "cbDirHistry", "lbxDir", "sbPriDir1",
                                 "splt1", "ckbxUseFilter", "lblValidExts", "ckbxSelAll", "lbxFile",
                                 "edActFolderFile", "btnOk", "btnCancel"})
            EXPECT_TRUE(d->findChild<QWidget*>(name)) << name;
        EXPECT_EQ(d->windowTitle(), "Open Dialog");
        EXPECT_EQ(control<QLabel>(d, "lblTitle")->text(), "Import Music Tone File.");
        // The valid extensions are shown joined, each followed by ";".
        EXPECT_EQ(control<QLabel>(d, "lblValidExts")->text(), ".mtf;");
        EXPECT_FALSE(control<QLineEdit>(d, "edActFolderFile")->isVisible());
        // The offscreen screen (800 x 800) is not narrower than high: the 800 x 600 design,
        // less the width of the frame, which must fit on the screen too.
        EXPECT_EQ(d->height(), 600);
        // The frame width is checked rather than the client width, because the whole frame must
        // fit on the screen.
        EXPECT_EQ(d->frameGeometry().width(), 800);
        auto* splitter = control<QSplitter>(d, "splt1");
        EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
        // The right-hand pane takes about two thirds of the splitter, within 12 pixels.
        EXPECT_NEAR(splitter->widget(1)->width(), splitter->width() * 2 / 3, 12);

        auto* files = control<QListWidget>(d, "lbxFile");
        auto* filter = control<QCheckBox>(d, "ckbxUseFilter");
        EXPECT_TRUE(filter->isChecked());
        EXPECT_EQ(items(files), (QStringList{"one.mtf", "two.MTF"}));
        QTest::mouseClick(filter, Qt::LeftButton);
        // With the filter off, every file is listed, sorted by name; turning it back on restores
        // the two .mtf files.
        EXPECT_EQ(items(files), (QStringList{"notes.txt", "one.mtf", "two.MTF"}));
        QTest::mouseClick(filter, Qt::LeftButton);
        EXPECT_EQ(items(files).size(), 2);

        auto* folders = control<QListWidget>(d, "lbxDir");
        clickItem(folders, "Songs");
        EXPECT_EQ(items(files), (QStringList{"four.mtf", "three.mtf"}));
        // The history shows "~" plus the last 20 characters of the folder path.
        EXPECT_EQ(control<QComboBox>(d, "cbDirHistry")->currentText(), "~" + (root() + "Songs").right(20));
        // This button returns to the root listing, after which Songs is entered again for the
        // selection.
        QTest::mouseClick(control<QToolButton>(d, "sbPriDir1"), Qt::LeftButton);
        EXPECT_EQ(items(files), (QStringList{"one.mtf", "two.MTF"}));
        clickItem(folders, "Songs");

        QTest::mouseClick(control<QCheckBox>(d, "ckbxSelAll"), Qt::LeftButton);
        // In open mode, files carry check boxes, and Select All checks every one of them.
        for (int i = 0; i < files->count(); ++i) EXPECT_EQ(files->item(i)->checkState(), Qt::Checked);
        QTest::mouseClick(control<QPushButton>(d, "btnOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(browse(dir.file("fn"), "Import Music Tone File.", false));
    // Checked files are returned as full paths in list order.
    EXPECT_EQ(result, (QStringList{root() + "Songs/four.mtf", root() + "Songs/three.mtf"}));
}

TEST_F(BrowserDialog, SaveModeTakesATypedName) {
    whenModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Save Dialog");
        EXPECT_EQ(control<QLabel>(d, "lblTitle")->text(), "Export Music Tone File.");
        auto* name = control<QLineEdit>(d, "edActFolderFile");
        EXPECT_TRUE(name->isVisible());
        // The start path's file is preselected, and the name field shows it without its extension.
        EXPECT_EQ(name->text(), "one");  // the start file is preselected
        auto* files = control<QListWidget>(d, "lbxFile");
        EXPECT_EQ(files->currentItem()->text(), "one.mtf");
        // In save mode, items hold no check-state data at all, so no check boxes are drawn.
        EXPECT_EQ(files->item(0)->data(Qt::CheckStateRole), QVariant());  // no check boxes

        clickItem(files, "two.MTF");
        EXPECT_EQ(name->text(), "two");
        name->selectAll();
        QTest::keyClicks(name, "tune");
        QTest::mouseClick(control<QPushButton>(d, "btnOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(browse(dir.file("one.mtf"), "Export Music Tone File.", true));
    // The typed name comes back as typed, with no extension added: "tune", not "tune.mtf".
    EXPECT_EQ(result, QStringList{root() + "tune"});
}

TEST_F(BrowserDialog, DoubleClickConfirmsAndCancelCallsNothing) {
    whenModal([](QWidget* d) {
        auto* files = control<QListWidget>(d, "lbxFile");
        const QListWidgetItem* item = files->findItems("two.MTF", Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        // A double click is a click followed by the double-click press.
        const QPoint at = files->visualItemRect(item).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
        // The double click on a file confirms the dialog on its own, with no OK press.
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_TRUE(browse(dir.file("fn"), "t", false));
    EXPECT_EQ(result, QStringList{root() + "two.MTF"});

    result.reset();
    whenModal([](QWidget* d) { QTest::mouseClick(control<QPushButton>(d, "btnCancel"), Qt::LeftButton); });
    // Cancel makes browse return false without calling back, and no modal widget is left behind.
    EXPECT_FALSE(browse(dir.file("fn"), "t", false));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A click enters a folder; the second click of a double click lands in the folder just
// entered, where "Deeper" lies under the pointer as "Songs" did, and must not enter it.
TEST_F(BrowserDialog, TheSecondClickOfADoubleClickOnAFolderDoesNothing) {
    dir.mkdir("Songs/Deeper");
    whenModal([this](QWidget* d) {
        auto* folders = control<QListWidget>(d, "lbxDir");
        const QListWidgetItem* songs = folders->findItems("Songs", Qt::MatchExactly).value(0);
        ASSERT_TRUE(songs);
        const QPoint at = folders->visualItemRect(songs).center();
        // The window system sends a click, then the double-click press and its release.
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(folders->viewport(), Qt::LeftButton, {}, at);
        // The first click entered Songs. Its listing puts "Deeper" at index 2, under the same
        // point, yet the history tooltip still names Songs, so the double click entered nothing.
        ASSERT_EQ(items(folders), (QStringList{".", "..", "Deeper"}));
        EXPECT_TRUE(folders->visualItemRect(folders->item(2)).contains(at));
        EXPECT_EQ(control<QComboBox>(d, "cbDirHistry")->toolTip(), root() + "Songs/");
        // A later single click enters as before.
        clickItem(folders, "Deeper");
        EXPECT_EQ(control<QComboBox>(d, "cbDirHistry")->toolTip(), root() + "Songs/Deeper/");
        QTest::mouseClick(control<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    browse(dir.file("fn"), "t", false);
}

// A name that is not UTF-8 is listed readably and handed over as its exact bytes.
TEST_F(BrowserDialog, ANameThatIsNotUtf8IsShownAndChosenByItsBytes) {
    // The name includes a byte that is not valid UTF-8. It is created with POSIX open so that Qt's
    // file-name conversion cannot alter it.
    const QByteArray latin = QFile::encodeName(root()) + "latin\xe9.mtf";
    const int fd = ::open(latin.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    whenModal([](QWidget* d) {
        auto* files = control<QListWidget>(d, "lbxFile");
        // The invalid byte is listed as the visible text "\xE9", which sorts ahead of "one".
        EXPECT_EQ(items(files), (QStringList{"latin\\xE9.mtf", "one.mtf", "two.MTF"}));
        clickItem(files, "latin\\xE9.mtf");
        QTest::mouseClick(control<QPushButton>(d, "btnOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(browse(dir.file("fn"), "t", false));
    ASSERT_TRUE(result && result->size() == 1);
    // Encoding the returned name gives back exactly the bytes on disk.
    EXPECT_EQ(FileNames::encode(result->front()), latin);
}

}  // namespace
