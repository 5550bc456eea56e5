#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/QtPrint.h"
#include "support/RealPianoWindow.h"
#include "support/TempDir.h"

#include "app/Piano.h"
#include "app/tones/Recorder.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/ConfirmDialog.h"

namespace {

// The real program, so the question is the real dialog; only the Documents folder is a
// temporary one, to keep the note recording out of the user's.
int iconOf(QWidget* button) { return button->property("imageIndex").toInt(); }

}  // namespace

TEST(RecordButton, IconFollowsRecordingAndTheClearQuestionIsAnsweredByAClick) {
    RealPianoWindow piano;
    MainWindow& window = piano.window();
    Recorder& recorder = piano.piano().recorder();
    ASSERT_TRUE(piano.exposed());
    QWidget* record = window.control("sbRecord");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(iconOf(record), 11);

    recorder.tones() = {{14, 8}, {15, 8}, {16, 8}, {17, 8}, {18, 8}};
    QString question;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        question = dlg->findChild<QPlainTextEdit*>("moMessage")->toPlainText();
        QTest::mouseClick(dlg->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(record, Qt::LeftButton);  // returns once the question is answered
    EXPECT_EQ(question, "Clear Current [5] Tone Data?");
    EXPECT_TRUE(recorder.tones().empty());
    EXPECT_TRUE(recorder.recording());
    EXPECT_EQ(iconOf(record), 12);

    // Off again: no question. Should one come up, it is noted and dismissed.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->reject();
        }
    });
    QTest::mouseClick(record, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(iconOf(record), 11);

}
