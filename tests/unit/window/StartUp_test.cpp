// Start-up values, the first page, the note recording written out, closing and shut-down.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "PianoFixture.h"

TEST_F(Piano, StartUpSetsTheFieldsAndOpensOnTheProgramPage) {
    start();
    const QString docs = home.file("Documents");
    EXPECT_EQ(form.FActTempo, 25);
    EXPECT_EQ(form.FActKeyIndex, -1);
    EXPECT_EQ(form.FPriKeyIndex, -1);
    EXPECT_EQ(form.FLastImportFile, docs + "/fn");
    EXPECT_EQ(form.FNoteFilePath, docs + "/");
    EXPECT_EQ(form.FNoteFileName, "48_Notes.mp3");
    EXPECT_EQ(player().fileName(), docs + "/48_Notes.mp3");
    ASSERT_NE(form.FMusicTones, nullptr);
    EXPECT_TRUE(form.FMusicTones->empty());
    EXPECT_FALSE(form.FDoRecording);
    EXPECT_FALSE(form.FDoReplayMusic);
    EXPECT_FALSE(form.FOnRunThread);
    EXPECT_EQ(form.FPriButtonColor, 0u);
    EXPECT_FALSE(form.TimerTone->enabled());
    EXPECT_EQ(form.TimerTone->interval(), 200u);
    // No serial port: the Program page. The debug memo and its splitter stay hidden.
    EXPECT_EQ(view.page, 1);
    EXPECT_EQ(view.visibility.value("mmDebug", true), false);
    EXPECT_EQ(view.visibility.value("spltDbg", true), false);
    // The keys were placed for the window as designed.
    EXPECT_GT(view.keyBounds[0].w, 0);
    EXPECT_GT(view.labels[0].scale, 0);
}

TEST_F(Piano, RecordingIsWrittenToDocumentsAndRewrittenAtEveryStart) {
    start();  // creates the missing Documents folder
    const QString file = home.file("Documents/48_Notes.mp3");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(kRecording));
    f.close();

    // Age the file, change the embedded bytes, and start again.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    platform.resources["48_NOTES"] = "a newer recording";
    FakeView view2;
    TMainForm again(view2, platform);
    again.FormCreate();
    EXPECT_GT(QFileInfo(file).lastModified(), old.addSecs(60));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a newer recording"));
    again.FormDestroy();
}

// Without the recording written, every note is silent but keys still light and the
// timer still gives their colour back.
TEST_F(Piano, UnwritableRecordingLeavesThePlayerWithoutMedia) {
    home.write("blocked", "a file where a folder would go");
    const struct { const char* what; QString documents; bool resource; } cases[] = {
        {"documents cannot be created", home.file("blocked/Documents"), true},
        {"two levels missing", home.file("missing/Documents"), true},
        {"no embedded recording", home.file("Documents"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView v;
        FakePlatform p;
        p.documents = c.documents;
        if (c.resource) p.resources["48_NOTES"] = "bytes";
        TMainForm f(v, p);
        f.FormCreate();
        EXPECT_EQ(f.FNoteFileName, "");
        EXPECT_FALSE(p.lastPlayer->hasMedia());
        EXPECT_EQ(p.lastPlayer->calls, (std::vector<std::string>{"setFileName "}));
        EXPECT_FALSE(QFileInfo::exists(c.documents + "/48_Notes.mp3"));
        f.WhiteKeyMouseDown(0);
        p.processEvents();
        EXPECT_EQ(v.keyColors[0], Colors::Sounding);
        p.advance(880);
        EXPECT_EQ(v.keyColors[0], Colors::White);
        f.FormDestroy();
    }
}

TEST_F(Piano, SaveResourceNamesTheFileAfterTheResource) {
    QString name = "stale";
    platform.resources["TUNE.DATA"] = "x";
    EXPECT_TRUE(form.Save_ResourceToFile("tune.data", home.path() + "/", name));
    EXPECT_EQ(name, "tune.mp3");
    EXPECT_TRUE(QFileInfo::exists(home.file("tune.mp3")));
    EXPECT_FALSE(form.Save_ResourceToFile("absent", home.path(), name));
    EXPECT_EQ(name, "");
}

TEST_F(Piano, ClosingClearsTheModesAndIsNeverRefused) {
    start();
    form.FDoRecording = true;
    form.FDoReplayMusic = true;
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(form.FDoRecording);
    EXPECT_FALSE(form.FDoReplayMusic);
    EXPECT_TRUE(platform.confirmTexts.isEmpty());
}

TEST_F(Piano, ShutDownSilencesTheNoteAndReleasesPlayerAndList) {
    start();
    form.FMusicTones->push_back({28, 16});
    form.Play_Sound(28, 1000);
    platform.processEvents();
    EXPECT_EQ(view.keyColors[28], Colors::Sounding);
    form.Play_Sound(29, 1000);  // a start still waiting at shut-down
    form.FormDestroy();
    EXPECT_EQ(view.keyColors[28], Colors::White);
    EXPECT_FALSE(form.TimerTone->enabled());
    EXPECT_EQ(form.FMediaPlayer, nullptr);
    EXPECT_EQ(form.FMusicTones, nullptr);
    platform.processEvents();  // the late start finds no player and must not fail
}
