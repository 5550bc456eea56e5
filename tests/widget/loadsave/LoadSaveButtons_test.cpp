// Save a recording under a name through the real window, the program's own browser and
// the song-name prompt, then find it again in the browser and load it.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/Piano.h"
#include "app/tonefiles/ToneFileCommands.h"
#include "app/tones/Recorder.h"
#include "ui/MainWindow.h"
#include "ui/QtClock.h"
#include "ui/QtDialogs.h"
#include "support/QtPrint.h"
#include "support/RealPianoWindow.h"
#include "support/TempDir.h"
#include "support/TonePrint.h"
#include "support/WhenModal.h"

namespace {

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(LoadSaveButtons, SaveUnderANameThenLoadItBack) {
    RealPianoWindow piano;
    MainWindow& window = piano.window();
    Recorder& recorder = piano.piano().recorder();
    ASSERT_TRUE(piano.exposed());

    const ToneList recorded{{26, 8}, {28, 8}, {30, 16}};
    recorder.tones() = recorded;

    // Save: the browser opens in the Documents folder; type a name, OK, then the prompt.
    QString browserTitle;
    whenModal([&](QWidget* browser) {
        browserTitle = browser->windowTitle();
        typeInto(control<QLineEdit>(browser, "edActFolderFile"), "tune");
        whenModal(
            [](QWidget* query) {
                typeInto(control<QLineEdit>(query, "edValue0"), "My Song");
                QTest::mouseClick(query->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            },
            browser);
        QTest::mouseClick(control<QPushButton>(browser, "btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(window.control("sbSaveMtf"), Qt::LeftButton);
    EXPECT_EQ(browserTitle, "Save Dialog");
    QFile saved(piano.docs.file("tune.mtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("// Name : My Song\r\n// Tones : 3\r\nMT,26:8,28:8,30:16,\r\n"));
    EXPECT_EQ(piano.piano().toneFiles().songName(), "My Song");

    // Load: the saved file is listed; click it and confirm.
    recorder.tones().clear();
    whenModal([](QWidget* browser) {
        EXPECT_EQ(browser->windowTitle(), "Open Dialog");
        auto* files = control<QListWidget>(browser, "lbxFile");
        const QList<QListWidgetItem*> found = files->findItems("tune.mtf", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found[0]).center());
        QTest::mouseClick(control<QPushButton>(browser, "btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(window.control("sbLoadMtf"), Qt::LeftButton);
    EXPECT_EQ(recorder.tones(), recorded);

}

// A load message of many files' problems never grows past the screen: it shows what fits
// and keeps the whole text in its details.
TEST(LoadMessage, NeverGrowsPastTheScreen) {
    QtClock clock;
    QtDialogs dialogs{clock};
    QStringList lines;
    for (int i = 1; i <= 400; ++i) lines.append(QStringLiteral("\"/home/u/song%1.mtf\" holds no tones.").arg(i));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    whenModal([&](QWidget* box) {
        EXPECT_LE(box->height(), screen.height());
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->text().startsWith(lines[0]));
        EXPECT_FALSE(message->text().contains(lines[399]));
        EXPECT_EQ(message->detailedText(), lines.join(u'\n'));
        checked = true;
        message->accept();
    });
    dialogs.showMessage(lines.join(u'\n'));
    EXPECT_TRUE(checked);
}

}  // namespace
