// Start-up state, the first page, the note recording written out, closing and shut-down.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "PianoFixture.h"

namespace {
using StartUpTest = PianoTest;
}

TEST_F(StartUpTest, StartsIdleAtNormalTempoOnTheProgramPage) {
    start();
    const QString docs = home.file("Documents");
    EXPECT_EQ(piano.tempo().factor(), 25);
    EXPECT_EQ(player->fileName(), docs + "/48_Notes.mp3");
    EXPECT_TRUE(tones().empty());
    EXPECT_FALSE(recorder().recording());
    EXPECT_FALSE(playback().playing());
    EXPECT_FALSE(playback().running());
    EXPECT_EQ(clock.pendingPosts(), 0u);
    // No serial port: the Program page.
    EXPECT_EQ(pages.page, 1);
    // Nothing sounds and no key has been coloured, so stopping gives no colour back.
    recorder().setRecording(false);
    EXPECT_TRUE(program.colorLog.empty());
    // The file browser opens in Documents.
    toneFiles().load();
    ASSERT_EQ(dialogs.browserCalls.size(), 1u);
    EXPECT_EQ(dialogs.browserCalls[0].path, docs + "/fn");
}

TEST_F(StartUpTest, RecordingIsWrittenToDocumentsAndRewrittenAtEveryStart) {
    start();  // creates the missing Documents folder
    const QString file = home.file("Documents/48_Notes.mp3");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(kRecording));
    f.close();

    // Age the file, change the embedded bytes, and start another piano on the same folder.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    PianoHarness again;
    again.resources.documents = resources.documents;
    again.resources.resources["48_NOTES"] = "a newer recording";
    again.start();
    EXPECT_GT(QFileInfo(file).lastModified(), old.addSecs(60));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a newer recording"));
    EXPECT_EQ(again.player->fileName(), file);
    again.shutDown();
}

// Without the recording written, every note is silent but keys still light and the
// timer still gives their colour back; a Documents folder that cannot be used is named
// in one line with the reason.
TEST_F(StartUpTest, UnwritableRecordingLeavesThePlayerWithoutMedia) {
    home.write("blocked", "a file where a folder would go");
    home.write("DocumentsFile", "a file where Documents would go");
    const struct { const char* what; QString documents; bool resource; const char* said; } cases[] = {
        {"documents cannot be created", home.file("blocked/Documents"), true, "Not a directory"},
        {"two levels missing", home.file("missing/Documents"), true, "No such file or directory"},
        {"documents is a regular file", home.file("DocumentsFile"), true, "it is not a folder"},
        {"no embedded recording", home.file("Documents"), false, nullptr},
    };
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        PianoHarness h;
        h.resources.documents = c.documents;
        if (!c.resource) h.resources.resources.clear();
        h.start();
        if (c.said) {
            // The MIDI ports say their own line at start-up.
            const QStringList said = warnings.filter(QStringLiteral("Documents"));
            ASSERT_EQ(said.size(), 1) << warnings.join('|').toStdString();
            EXPECT_TRUE(said[0].contains(c.documents)) << said[0].toStdString();
            EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.said))) << said[0].toStdString();
        }
        EXPECT_FALSE(h.player->hasMedia());
        EXPECT_EQ(h.player->calls, (std::vector<std::string>{"setFileName "}));
        EXPECT_FALSE(QFileInfo::exists(c.documents + "/48_Notes.mp3"));
        h.piano.keys().mouseDown(0);
        h.clock.processEvents();
        EXPECT_EQ(h.program.keyColors[0], Colors::Sounding);
        h.clock.advance(880);
        EXPECT_EQ(h.program.keyColors[0], Colors::White);
        h.shutDown();
    }
    qInstallMessageHandler(previous);
}

// Recording ends straight away, without the record button being told; a melody stops at
// once. Nothing is asked: closing is never refused.
TEST_F(StartUpTest, ClosingEndsRecordingAndPlaybackAndAsksNothing) {
    start();
    recorder().setRecording(true);
    recorder().tones().push_back(Tone(20, 8));
    playback().togglePlay();
    ASSERT_TRUE(recorder().recording());
    ASSERT_TRUE(playback().playing());
    const int recordingCalls = program.recordingCalls;

    piano.closeRequested();
    EXPECT_FALSE(recorder().recording());
    EXPECT_FALSE(playback().playing());
    EXPECT_TRUE(program.recordingShown);
    EXPECT_EQ(program.recordingCalls, recordingCalls);
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StartUpTest, ShutDownSilencesTheNoteAndReleasesRecordingAndList) {
    start();
    tones().push_back({28, 16});
    keys().mouseDown(28);
    clock.processEvents();
    EXPECT_EQ(program.keyColors[28], Colors::Sounding);
    keys().mouseDown(29);  // a start still waiting at shut-down
    shutDown();
    EXPECT_EQ(program.keyColors[28], Colors::White);
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(player->hasMedia());
    EXPECT_EQ(player->calls.back(), "clear");
    EXPECT_TRUE(tones().empty());
    // The tone timer rests: the key keeps its colour.
    const std::size_t changes = program.colorLog.size();
    clock.advance(2000);
    EXPECT_EQ(program.colorLog.size(), changes);
    // The late start finds the recording gone and sounds nothing.
    clock.processEvents();
    EXPECT_EQ(player->soundedKeys(), (std::vector<int>{28}));
    EXPECT_FALSE(player->playing);
    shutDown();  // a second shut-down (the destructor's) changes nothing
    EXPECT_EQ(player->calls.back(), "clear");
}
