// The Load and Save commands on fake dialogs: browser calls, the song-name prompt, the
// files written and read, messages and toasts.
#include <QFile>
#include <optional>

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
};

TEST_F(LoadSave, LoadReplacesTheListAndToastsTheCount) {
    tones() = {{14, 1}};
    playback().togglePlay();
    dialogs.browserAnswers.push_back(tonesFile("twelve.mtf", 12) + ';');
    toneFiles().load();

    EXPECT_FALSE(playback().playing());
    ASSERT_EQ(dialogs.browserCalls.size(), 1u);
    const auto& call = dialogs.browserCalls[0];
    EXPECT_EQ(call.path, browserStart());
    EXPECT_EQ(call.title, "Import Music Tone File.");
    EXPECT_EQ(call.mode, BrowseMode::File);
    EXPECT_EQ(call.extensions, QStringList{".mtf"});
    EXPECT_FALSE(call.saveMode);

    ASSERT_EQ(tones().size(), 12u);
    EXPECT_EQ(tones().front(), (Tone{20, 4}));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "[1] File loaded Successed (Tone:12).");
    EXPECT_EQ(dialogs.toasts[0].ms, 2000);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Loading and saving silence the sounding note first and give its key its colour back.
TEST_F(LoadSave, BothCommandsStopTheSoundingNote) {
    tones() = {{14, 1}};
    for (auto command : {&ToneFileCommands::load, &ToneFileCommands::save}) {
        keys().mouseDown(9);
        clock.processEvents();
        ASSERT_TRUE(player->playing);
        (toneFiles().*command)();  // browser cancelled
        EXPECT_FALSE(player->playing);
        EXPECT_EQ(program.keyColors[9], Colors::White);
    }
    EXPECT_EQ(dialogs.browserCalls.size(), 2u);
    EXPECT_EQ(tones(), (ToneList{{14, 1}}));
}

TEST_F(LoadSave, SeveralPathsAppendInOrder) {
    const QString a = tonesFile("a.mtf", 3, 20), b = tonesFile("b.mtf", 4, 40);
    dialogs.browserAnswers.push_back(a + ';' + home.file("gone.mtf") + ';' + b + ';');
    toneFiles().load();
    EXPECT_EQ(tones(), (ToneList{{20, 4}, {21, 4}, {22, 4}, {40, 4}, {41, 4}, {42, 4}, {43, 4}}));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "[3] File loaded Successed (Tone:7).");

    // More paths than a 256-field split holds: none is left out.
    QString many;
    for (int i = 0; i < 300; ++i) many += tonesFile(QStringLiteral("m%1.mtf").arg(i), 1, i % 89) + ';';
    toneFiles().loadPaths(many);
    EXPECT_EQ(tones().size(), 300u);
    EXPECT_EQ(dialogs.toasts.back().text, "[300] File loaded Successed (Tone:300).");
}

TEST_F(LoadSave, NothingLoadedMeansAnEmptyListAndNoToast) {
    const QString comments = home.write("comments.mtf", "// only a comment\r\n");
    for (const QString& answer : {comments + ';', QString()}) {
        tones() = {{14, 1}};
        dialogs.browserAnswers.push_back(answer);
        toneFiles().load();
        EXPECT_TRUE(tones().empty());
    }
    tones() = {{14, 1}};
    toneFiles().load();  // cancelled
    EXPECT_EQ(tones(), (ToneList{{14, 1}}));
    EXPECT_TRUE(dialogs.toasts.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadSave, BadLinesAndReadErrorsAreShownOnceWithThePath) {
    QByteArray text = "MT,20:4,\r\n";
    for (int i = 0; i < 25; ++i) text += "MT,x" + QByteArray::number(i) + ":1,\r\n";
    const QString bad = home.write("bad.mtf", text);
    dialogs.browserAnswers.push_back(bad + ';' + home.mkdir("folder.mtf") + ';');
    toneFiles().load();

    EXPECT_EQ(tones(), (ToneList{{20, 4}}));
    ASSERT_EQ(dialogs.messages.size(), 2);  // one per file
    EXPECT_TRUE(dialogs.messages[0].startsWith("25 lines of \"" + bad + "\" could not be read:\nMT,x0:1,\n"));
    EXPECT_TRUE(dialogs.messages[0].endsWith("\nMT,x19:1,\n... and 5 more."));
    EXPECT_EQ(dialogs.messages[1], "Could not read \"" + home.file("folder.mtf") + "\": Is a directory.");
    EXPECT_EQ(dialogs.toasts.size(), 1u);
}

TEST_F(LoadSave, LoadOperationClearsFirstOnlyWhenAsked) {
    tones() = {{14, 1}};
    EXPECT_TRUE(toneFiles().loadFile(tonesFile("two.mtf", 2), false));
    EXPECT_EQ(tones().size(), 3u);
    EXPECT_FALSE(toneFiles().loadFile(home.file("gone.mtf"), true));
    EXPECT_TRUE(tones().empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadSave, SaveWithAnEmptyListOpensNothing) {
    toneFiles().save();
    EXPECT_TRUE(dialogs.browserCalls.empty());
    EXPECT_TRUE(dialogs.queryCaptions.empty());
}

TEST_F(LoadSave, SaveAsksForTheSongNameAndWritesTheFile) {
    tones() = {{26, 8}, {28, 8}};
    playback().togglePlay();
    dialogs.browserAnswers.push_back(home.file("tune"));
    dialogs.queryAnswers.push_back({1, {"My Song"}});
    toneFiles().save();

    EXPECT_FALSE(playback().playing());
    ASSERT_EQ(dialogs.browserCalls.size(), 1u);
    EXPECT_EQ(dialogs.browserCalls[0].path, browserStart());
    EXPECT_EQ(dialogs.browserCalls[0].title, "Export Music Tone File.");
    EXPECT_EQ(dialogs.browserCalls[0].mode, BrowseMode::File);
    EXPECT_EQ(dialogs.browserCalls[0].extensions, QStringList{".mtf"});
    EXPECT_TRUE(dialogs.browserCalls[0].saveMode);
    ASSERT_EQ(dialogs.queryCaptions.size(), 1u);
    EXPECT_EQ(dialogs.queryCaptions[0], "Enter Song Name");
    EXPECT_EQ(dialogs.queryDefaults[0], QStringList{"Song Name"});

    const QByteArray text = readAll(home.file("tune.mtf"));
    EXPECT_TRUE(text.contains("\r\n// Name : My Song\r\n// Tones : 2\r\nMT,26:8,28:8,\r\n"));
    ASSERT_EQ(dialogs.toasts.size(), 1u);
    EXPECT_EQ(dialogs.toasts[0].text, "File saved \"" + home.file("tune.mtf") + "\"");
    EXPECT_EQ(dialogs.toasts[0].ms, 2000);

    // A typed extension is replaced.
    dialogs.browserAnswers.push_back(home.file("song.txt"));
    toneFiles().save();
    EXPECT_TRUE(QFile::exists(home.file("song.mtf")));
    EXPECT_FALSE(QFile::exists(home.file("song.txt")));
}

TEST_F(LoadSave, PromptAnswersDecideTheNameLine) {
    tones() = {{26, 8}};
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
        dialogs.browserAnswers.push_back(file);
        if (step.typed) dialogs.queryAnswers.push_back({1, {*step.typed}});
        toneFiles().save();
        EXPECT_TRUE(readAll(file + ".mtf").contains(step.nameLine.toLatin1()));
    }
    EXPECT_EQ(toneFiles().songName(), " x ");
    EXPECT_EQ(dialogs.toasts.size(), 5u);
}

TEST_F(LoadSave, SaveErrorsAreShownAndNotToasted) {
    tones() = {{26, 8}};
    dialogs.browserAnswers.push_back(home.file("no/such/folder/tune"));
    toneFiles().save();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Could not save \"" + home.file("no/such/folder/tune.mtf") + "\": "));
    EXPECT_TRUE(dialogs.toasts.empty());
    // An empty list is not written at all.
    tones().clear();
    EXPECT_FALSE(toneFiles().saveFile(home.file("x.mtf")));
    EXPECT_FALSE(QFile::exists(home.file("x.mtf")));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
