// The Load and Save commands on fake dialogs: browser calls, the song-name prompt, the
// files written and read, messages and toasts.
#include <QDir>
#include <QFile>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "unit/window/PianoFixture.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LoadSave : public PianoTest {
protected:
    void SetUp() override { start(); }

    QString tonesFile(const QString& name, int count, int firstKey = 20) {
        QByteArray text = "// test\r\nMT,";
        for (int i = 0; i < count; ++i) text += QByteArray::number(firstKey + i) + ":4,";
        return home.write(name, text + "\r\n");
    }
    // Where the browser opens: Documents, with a file name to start from.
    QString browserStart() const { return resources.documents + "/fn"; }
    // A list as it stands after a load or a save: nothing to ask about.
    void savedTones(const ToneList& list) {
        tones() = list;
        recorder().markSaved();
    }
    // A list changed since it was last saved, as recording leaves it.
    void changedTones(const ToneList& list) { tones() = list; }
};

TEST_F(LoadSave, LoadReplacesTheListAndToastsTheCount) {
    savedTones({{14, 1}});
    playback().togglePlay();
    dialogs.browserAnswers.push_back(QStringList{tonesFile("twelve.mtf", 12)});
    toneFiles().load();

    EXPECT_FALSE(playback().playing());
    ASSERT_EQ(dialogs.browserCalls.size(), 1u);
    const auto& call = dialogs.browserCalls[0];
    EXPECT_EQ(call.path, browserStart());
    EXPECT_EQ(call.title, "Import Music Tone File.");
    EXPECT_EQ(call.mode, BrowseMode::File);
    EXPECT_EQ(call.extensions, (QStringList{".mtf", ".mid"}));
    EXPECT_FALSE(call.saveMode);

    ASSERT_EQ(tones().size(), 12u);
    EXPECT_EQ(tones().front(), (Tone{20, 4}));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "[1] File loaded Successed (Tone:12).");
    EXPECT_EQ(dialogs.toasts[0].ms, 2000);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
}

// Loading and saving silence the sounding note first and give its key its colour back.
TEST_F(LoadSave, BothCommandsStopTheSoundingNote) {
    savedTones({{14, 1}});
    const std::function<void()> commands[] = {[this] { toneFiles().load(); }, [this] { toneFiles().save(); }};
    for (const auto& command : commands) {
        keys().mouseDown(9);
        clock.processEvents();
        ASSERT_TRUE(player->playing);
        command();  // browser cancelled
        EXPECT_FALSE(player->playing);
        EXPECT_EQ(program.keyColors[9], Colors::White);
    }
    EXPECT_EQ(dialogs.browserCalls.size(), 2u);
    EXPECT_EQ(tones(), (ToneList{{14, 1}}));
}

TEST_F(LoadSave, SeveralPathsAppendInOrder) {
    const QString a = tonesFile("a.mtf", 3, 20), b = tonesFile("b.mtf", 4, 40);
    dialogs.browserAnswers.push_back(QStringList{a, home.file("gone.mtf"), b});
    toneFiles().load();
    EXPECT_EQ(tones(), (ToneList{{20, 4}, {21, 4}, {22, 4}, {40, 4}, {41, 4}, {42, 4}, {43, 4}}));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "[3] File loaded Successed (Tone:7).");
    // A chosen file that is not there is named.
    EXPECT_EQ(dialogs.messages, QStringList{"\"" + home.file("gone.mtf") + "\" was not found."});

    // More paths than a 256-field split holds: none is left out.
    QStringList many;
    for (int i = 0; i < 300; ++i) many.append(tonesFile(QStringLiteral("m%1.mtf").arg(i), 1, i % 89));
    toneFiles().loadPaths(many);
    EXPECT_EQ(tones().size(), 300u);
    EXPECT_EQ(dialogs.toasts.back().text, "[300] File loaded Successed (Tone:300).");
}

// Paths travel whole: a ";" in a name is part of it, and a relative-looking piece is never
// looked up in the working directory.
TEST_F(LoadSave, ANameWithASemicolonLoadsThatFile) {
    const QString semi = tonesFile("semi;colon.mtf", 2, 30);
    tonesFile("colon.mtf", 5, 60);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    dialogs.browserAnswers.push_back(QStringList{semi});
    toneFiles().load();
    EXPECT_EQ(tones(), (ToneList{{30, 4}, {31, 4}}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A path that is not absolute is not looked up in the working directory.
    toneFiles().loadPaths({"colon.mtf"});
    QDir::setCurrent(before);
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(dialogs.messages, QStringList{"\"colon.mtf\" is not a full path."});
}

// OK with nothing chosen, and Cancel, keep the list as it is and say nothing.
TEST_F(LoadSave, NothingChosenKeepsTheList) {
    for (const std::optional<QStringList>& answer : {std::optional<QStringList>(QStringList{}), std::optional<QStringList>()}) {
        changedTones({{14, 1}});
        dialogs.browserAnswers.push_back(answer);
        toneFiles().load();
        EXPECT_EQ(tones(), (ToneList{{14, 1}}));
    }
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
    EXPECT_TRUE(dialogs.toasts.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Everything that went wrong in one load goes into one message: bad lines by number and
// start, a file without tones, a file that is not text, a folder, a missing file.
TEST_F(LoadSave, EveryProblemOfALoadIsInOneMessage) {
    QByteArray text = "MT,20:4,\r\n";
    for (int i = 0; i < 25; ++i) text += "MT,x" + QByteArray::number(i) + ":1,\r\n";
    text += "MT,1:1,x:" + QByteArray(200, 'y') + "\r\n";
    const QString bad = home.write("bad.mtf", text);
    const QString comments = home.write("comments.mtf", "// only a comment\r\n");
    const QString empty = home.write("empty.mtf", "");
    const QString binary = home.write("binary.mtf", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16));
    dialogs.browserAnswers.push_back(QStringList{bad, comments, empty, binary, home.mkdir("folder.mtf")});
    toneFiles().load();

    EXPECT_EQ(tones(), (ToneList{{20, 4}, {1, 1}}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString& m = dialogs.messages[0];
    EXPECT_TRUE(m.startsWith("26 lines of \"" + bad + "\" could not be read:\nline 2: MT,x0:1,\nline 3: MT,x1:1,\n")) << m.toStdString();
    EXPECT_TRUE(m.contains("\nline 21: MT,x19:1,\n... and 6 more.\n\n")) << m.toStdString();
    EXPECT_TRUE(m.contains("\n\n\"" + comments + "\" holds no tones.\n\n\"" + empty + "\" holds no tones.\n\n\"" + binary +
                           "\" is not a text file.\n\n"));
    EXPECT_TRUE(m.endsWith("\n\nCould not read \"" + home.file("folder.mtf") + "\": Is a directory."));
    EXPECT_EQ(dialogs.toasts.size(), 1u);
}

// The load message of a line of any length shows its first 80 characters.
TEST_F(LoadSave, ALongBadLineShowsItsStartOnly) {
    const QString bad = home.write("long.mtf", "MT,1:1,\nMT,x:" + QByteArray(1 << 20, 'y') + "\n");
    dialogs.browserAnswers.push_back(QStringList{bad});
    toneFiles().load();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              "1 line of \"" + bad + "\" could not be read:\nline 2: MT,x:" + QString(75, 'y') + "...");
}

TEST_F(LoadSave, SaveWithAnEmptyListSaysSo) {
    toneFiles().save();
    EXPECT_TRUE(dialogs.browserCalls.empty());
    EXPECT_TRUE(dialogs.queryCaptions.empty());
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "There are no tones to save.");
}

TEST_F(LoadSave, SaveAsksForTheSongNameAndWritesTheFile) {
    changedTones({{26, 8}, {28, 8}});
    playback().togglePlay();
    dialogs.browserAnswers.push_back(QStringList{home.file("tune")});
    dialogs.queryAnswers.push_back({1, {"My Song"}});
    EXPECT_TRUE(toneFiles().save());

    EXPECT_FALSE(playback().playing());
    ASSERT_EQ(dialogs.browserCalls.size(), 1u);
    EXPECT_EQ(dialogs.browserCalls[0].path, browserStart());
    EXPECT_EQ(dialogs.browserCalls[0].title, "Export Music Tone File.");
    EXPECT_EQ(dialogs.browserCalls[0].mode, BrowseMode::File);
    EXPECT_EQ(dialogs.browserCalls[0].extensions, (QStringList{".mtf", ".mid"}));
    EXPECT_TRUE(dialogs.browserCalls[0].saveMode);
    ASSERT_EQ(dialogs.queryCaptions.size(), 1u);
    EXPECT_EQ(dialogs.queryCaptions[0], "Enter Song Name");
    EXPECT_EQ(dialogs.queryDefaults[0], QStringList{"Song Name"});

    const QByteArray text = readAll(home.file("tune.mtf"));
    EXPECT_TRUE(text.contains("\r\n// Name : My Song\r\n// Tones : 2\r\nMT,26:8,28:8,\r\n"));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "File saved \"" + home.file("tune.mtf") + "\"");
    EXPECT_EQ(dialogs.toasts[0].ms, 2000);
    EXPECT_FALSE(recorder().unsaved());

    // A typed extension is replaced; ".mid" writes a MIDI file under that name.
    dialogs.browserAnswers.push_back(QStringList{home.file("song.txt")});
    toneFiles().save();
    EXPECT_TRUE(QFile::exists(home.file("song.mtf")));
    EXPECT_FALSE(QFile::exists(home.file("song.txt")));
    dialogs.browserAnswers.push_back(QStringList{home.file("song.mid")});
    toneFiles().save();
    EXPECT_TRUE(readAll(home.file("song.mid")).startsWith("MThd"));
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
}

TEST_F(LoadSave, PromptAnswersDecideTheNameLine) {
    changedTones({{26, 8}});
    struct Step {
        std::optional<QString> typed;  // nullopt: the prompt is cancelled
        QString nameLine;
    };
    const Step steps[] = {
        {std::nullopt, "// Name : \r\n"},                   // first save, cancelled: empty name
        {QString("Song Name"), "// Name : Song Name\r\n"},  // the default confirmed
        {QString("  \t "), "// Name : Song Name\r\n"},      // blanks keep the name
        {QString(" x "), "// Name :  x \r\n"},              // kept with its blanks
        {std::nullopt, "// Name :  x \r\n"},                // cancelled: still written
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i);
        const QString file = home.file(QStringLiteral("s%1").arg(i++));
        dialogs.browserAnswers.push_back(QStringList{file});
        if (step.typed) dialogs.queryAnswers.push_back({1, {*step.typed}});
        toneFiles().save();
        EXPECT_TRUE(readAll(file + ".mtf").contains(step.nameLine.toLatin1()));
    }
    EXPECT_EQ(toneFiles().songName(), " x ");
    EXPECT_EQ(dialogs.toasts.size(), 5u);
}

TEST_F(LoadSave, SaveErrorsAreShownAndNotToasted) {
    changedTones({{26, 8}});
    dialogs.browserAnswers.push_back(QStringList{home.file("no/such/folder/tune")});
    EXPECT_FALSE(toneFiles().save());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Could not save \"" + home.file("no/such/folder/tune.mtf") + "\": "));
    EXPECT_TRUE(dialogs.toasts.empty());
    EXPECT_TRUE(recorder().unsaved());
    // An empty list is not written at all.
    tones().clear();
    EXPECT_FALSE(toneFiles().saveFile(home.file("x.mtf")));
    EXPECT_FALSE(QFile::exists(home.file("x.mtf")));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A save over a file that exists asks first; Cancel leaves the file as it was.
TEST_F(LoadSave, ReplacingAFileAsksFirst) {
    const QString old = home.write("old.mtf", "MT,1:1,\r\n");
    changedTones({{26, 8}});
    for (const bool replace : {false, true}) {
        dialogs.browserAnswers.push_back(QStringList{home.file("old")});
        dialogs.confirmAnswers.push_back(replace);
        EXPECT_EQ(toneFiles().save(), replace);
        EXPECT_EQ(readAll(old).contains("MT,26:8,"), replace);
    }
    EXPECT_EQ(dialogs.confirmTexts, QStringList(2, "\"" + old + "\" already exists. Replace it?"));
    EXPECT_EQ(dialogs.queryCaptions.size(), 1u);  // the song name only once the file may go
}

// Changed tones are never dropped by a load without a question; tones just loaded or saved
// are replaced without one.
TEST_F(LoadSave, LoadingOverUnsavedTonesAsksFirst) {
    const QString two = tonesFile("two.mtf", 2, 30);
    struct Case {
        bool changed;
        std::deque<bool> answers;
        bool asked, replaced;
    };
    const Case cases[] = {
        {true, {false}, true, false},
        {true, {true}, true, true},
        {false, {}, false, true},
    };
    for (const Case& c : cases) {
        dialogs.confirmTexts.clear();
        if (c.changed)
            changedTones({{14, 1}, {15, 1}, {16, 1}});
        else
            savedTones({{14, 1}, {15, 1}, {16, 1}});
        dialogs.confirmAnswers = c.answers;
        dialogs.browserAnswers.push_back(QStringList{two});
        toneFiles().load();
        EXPECT_EQ(dialogs.confirmTexts, c.asked ? QStringList{"Replace the [3] unsaved tones?"} : QStringList{});
        EXPECT_EQ(std::as_const(recorder()).tones().size(), c.replaced ? 2u : 3u);
    }
    EXPECT_FALSE(recorder().unsaved());  // just loaded
}

// Closing with unsaved tones: Save, Discard or Cancel. Closing goes on only when nothing
// is lost.
TEST_F(LoadSave, ClosingWithUnsavedTonesAsksToSave) {
    EXPECT_TRUE(toneFiles().mayClose());  // nothing to lose
    EXPECT_TRUE(dialogs.saveQuestions.isEmpty());

    changedTones({{26, 8}, {28, 8}});
    dialogs.saveAnswers = {SaveChoice::Cancel};
    EXPECT_FALSE(toneFiles().mayClose());
    dialogs.saveAnswers = {SaveChoice::Discard};
    EXPECT_TRUE(toneFiles().mayClose());
    EXPECT_EQ(dialogs.saveQuestions, QStringList(2, "Save the [2] unsaved tones before closing?"));

    // Save, but the browser is cancelled: the window stays.
    dialogs.saveAnswers = {SaveChoice::Save};
    EXPECT_FALSE(toneFiles().mayClose());
    // Save into a file: the window may close, and the file holds the tones.
    dialogs.saveAnswers = {SaveChoice::Save};
    dialogs.browserAnswers.push_back(QStringList{home.file("kept")});
    EXPECT_TRUE(toneFiles().mayClose());
    EXPECT_TRUE(readAll(home.file("kept.mtf")).contains("MT,26:8,28:8,"));
    EXPECT_TRUE(dialogs.toasts.empty());  // the window goes: no toast that would outlive it
    EXPECT_TRUE(toneFiles().mayClose());  // saved: no more question
    EXPECT_EQ(dialogs.saveQuestions.size(), 4);
}

// A list changed by recording counts as unsaved; the record question keeps its text.
TEST_F(LoadSave, RecordedTonesAreUnsaved) {
    recorder().setRecording(true);
    keys().mouseDown(3);
    keys().mouseUp(3);
    clock.processEvents();
    EXPECT_TRUE(recorder().unsaved());
    recorder().setRecording(false);
    dialogs.confirmAnswers = {false};
    recorder().setRecording(true);
    EXPECT_EQ(dialogs.confirmTexts, QStringList{"Clear Current [1] Tone Data?"});
    EXPECT_TRUE(recorder().recording());
    EXPECT_EQ(tones().size(), 1u);
}

}  // namespace
