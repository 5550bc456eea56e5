#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QCoreApplication>
#include <QDir>

#include "app/FileBrowserModel.h"
#include "support/TempDir.h"

namespace {

// A folder with songs, other files and sub-folders, and a browser whose roots point into
// it ("Shared Document" is the default entry, as on every machine).
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("a.mtf", "MT,1:1,");
        dir.write("B.MTF", "");
        dir.write("c.Mtf", "");
        dir.write("d.txt", "");
        dir.write("e.mtf.bak", "");
        dir.write("noext", "");
        dir.write(".mtf", "");
        dir.mkdir("Songs");
        dir.mkdir("x.mtf");
        dir.write("Songs/inner.mtf", "");
    }
    QString root() const { return dir.path() + '/'; }
    QList<TBrowserRoot> roots() const {
        return {{"/", "/"},
                {"Shared Document", dir.path()},
                {"Songs", dir.file("Songs")},
                {"Gone", dir.file("gone")}};
    }
    TempDir dir;
};

TEST_F(Browser, OpensTheDefaultRootInOpenModeWithTheFilterOn) {
    TFileBrowserModel b(".mtf;", roots());
    EXPECT_EQ(b.DefaultRootIndex(), 1);
    EXPECT_EQ(b.RootIndex(), 1);
    EXPECT_EQ(b.ActBrowserPath(), root());
    EXPECT_EQ(b.History(), QStringList{root()});
    EXPECT_EQ(b.Caption(), "Open Dialog");
    EXPECT_EQ(b.Title(), "Load");
    EXPECT_TRUE(b.FileChecksShown());
    EXPECT_FALSE(b.NameEditVisible());
    EXPECT_EQ(b.NameText(), "NewFolderFile");

    EXPECT_EQ(b.ValidExtensions(), ".mtf;");
    EXPECT_EQ(b.ValidExtArray(), QStringList{".mtf"});
    EXPECT_TRUE(b.UseFilter());
    EXPECT_EQ(b.Folders(), (QStringList{".", "..", "Songs", "x.mtf"}));
    EXPECT_EQ(b.Files(), (QStringList{".mtf", "a.mtf", "B.MTF", "c.Mtf"}));

    b.SetUseFilter(false);
    EXPECT_EQ(b.Files(), (QStringList{".mtf", "a.mtf", "B.MTF", "c.Mtf", "d.txt", "e.mtf.bak", "noext"}));
    b.SetUseFilter(true);
    EXPECT_EQ(b.Files().size(), 4);

    // Several extensions, empty entries vanish; no extensions at all let everything pass.
    b.SetValidExtensions(";.TXT;;.bak;");
    EXPECT_EQ(b.ValidExtArray(), (QStringList{".TXT", ".bak"}));
    b.SetUseFilter(false);
    b.SetUseFilter(true);
    EXPECT_EQ(b.Files(), (QStringList{"d.txt", "e.mtf.bak"}));
    TFileBrowserModel all("", roots());
    EXPECT_TRUE(all.UseFilter());
    EXPECT_EQ(all.Files().size(), 7);
}

TEST_F(Browser, SaveModeShowsTheNameEditAndNoChecks) {
    TFileBrowserModel b(".mtf;", roots());
    b.SetInSaveMode(true);
    EXPECT_EQ(b.Caption(), "Save Dialog");
    EXPECT_EQ(b.Title(), "Save");
    EXPECT_TRUE(b.NameEditVisible());
    EXPECT_FALSE(b.FileChecksShown());
    b.SetSelectFolderFileMode(TFolderFile::ffFolder);
    EXPECT_FALSE(b.FileToolsEnabled());
}

TEST_F(Browser, NavigatesByFolderItemsParentAndRoots) {
    TFileBrowserModel b(".mtf;", roots());
    b.FolderClicked(".");
    EXPECT_EQ(b.ActBrowserPath(), root());
    b.FolderClicked("Songs");
    EXPECT_EQ(b.ActBrowserPath(), root() + "Songs/");
    EXPECT_EQ(b.Files(), QStringList{"inner.mtf"});
    b.FolderClicked("..");
    EXPECT_EQ(b.ActBrowserPath(), root());
    b.FolderClicked("nothing-here");
    EXPECT_EQ(b.ActBrowserPath(), root());

    b.SelectRoot(3);  // its folder is missing: the browser stays
    EXPECT_EQ(b.ActBrowserPath(), root());
    b.SelectRoot(2);
    EXPECT_EQ(b.ActBrowserPath(), root() + "Songs/");
    b.SelectRoot(0);
    EXPECT_EQ(b.ActBrowserPath(), "/");
    b.GoParent();
    EXPECT_EQ(b.ActBrowserPath(), "/");
    b.FolderClicked("..");
    EXPECT_EQ(b.ActBrowserPath(), "/");

    b.SetActBrowserPath(dir.file("Songs"));  // the delimiter is added
    EXPECT_EQ(b.ActBrowserPath(), root() + "Songs/");
    b.GoParent();
    EXPECT_EQ(b.ActBrowserPath(), root());
    b.SetActBrowserPath("");
    EXPECT_EQ(b.ActBrowserPath(), root());
}

TEST_F(Browser, HistoryKeepsTenNewestWithoutDuplicates) {
    TFileBrowserModel b("", roots());
    QStringList visited{root()};
    for (int i = 1; i <= 10; ++i) {
        const QString p = dir.mkdir(QStringLiteral("f%1").arg(i)) + '/';
        b.SetActBrowserPath(p);
        visited.prepend(p);
    }
    EXPECT_EQ(b.History(), visited.mid(0, 10));  // the first folder fell out
    EXPECT_EQ(b.HistoryIndex(), 0);

    b.SelectHistory(4);
    EXPECT_EQ(b.ActBrowserPath(), visited[4]);
    EXPECT_EQ(b.History(), visited.mid(0, 10));  // a known folder does not move
    EXPECT_EQ(b.HistoryIndex(), 4);

    // Letter case does not make a folder new.
    dir.mkdir("F3");
    b.SetActBrowserPath(dir.file("F3"));
    EXPECT_EQ(b.ActBrowserPath(), root() + "F3/");
    EXPECT_EQ(b.History(), visited.mid(0, 10));
}

TEST(BrowserHistory, LongEntriesShowTheTwentyCharactersBeforeTheLast) {
    const std::pair<QString, QString> cases[] = {
        {"/tmp/", "/tmp/"},
        {"/123456789012345678/", "/123456789012345678/"},    // 20 characters
        {"/1234567890123456789/", "~/1234567890123456789"},  // 21
        {"/home/user/Documents/songs/", "~user/Documents/songs"},  // 27: characters 7 to 26
    };
    for (const auto& [entry, item] : cases) EXPECT_EQ(TFileBrowserModel::HistoryItem(entry), item) << entry.toStdString();
}

TEST_F(Browser, StartFileIsPreselectedWhenListed) {
    TFileBrowserModel b(".mtf;", {});
    b.SetInSaveMode(true);
    b.SetActFullFileName(dir.file("Songs/inner.mtf"));
    EXPECT_EQ(b.ActBrowserPath(), root() + "Songs/");
    EXPECT_EQ(b.ActFullFileName(), dir.file("Songs/inner.mtf"));
    EXPECT_EQ(b.HighlightedFile(), 0);
    EXPECT_EQ(b.NameText(), "inner");

    TFileBrowserModel missing(".mtf;", {});
    missing.SetActFullFileName(dir.file("fn"));
    EXPECT_EQ(missing.ActBrowserPath(), root());
    EXPECT_EQ(missing.ActFullFileName(), "");
    EXPECT_EQ(missing.HighlightedFile(), -1);
    EXPECT_EQ(missing.NameText(), "NewFolderFile");

    TFileBrowserModel filtered(".mtf;", {});
    filtered.SetActFullFileName(dir.file("d.txt"));
    EXPECT_EQ(filtered.ActFullFileName(), dir.file("d.txt"));
    EXPECT_EQ(filtered.HighlightedFile(), -1);
    EXPECT_EQ(filtered.NameText(), "NewFolderFile");

    TFileBrowserModel nowhere(".mtf;", {});
    nowhere.SetActFullFileName(dir.file("gone/x.mtf"));
    EXPECT_EQ(nowhere.ActBrowserPath(), "");
}

TEST_F(Browser, ResultTextForEveryModeAndChoice) {
    const QTime now(12, 30, 5);
    TFileBrowserModel open(".mtf;", roots());
    ASSERT_EQ(open.Files(), (QStringList{".mtf", "a.mtf", "B.MTF", "c.Mtf"}));
    EXPECT_EQ(open.ResultText(now), "");
    open.SetFileChecked(0, true);
    open.SetFileChecked(2, true);
    open.SetFileChecked(3, true);
    open.FileClicked(1);
    EXPECT_EQ(open.NameText(), "NewFolderFile");  // a click in open mode only highlights
    EXPECT_EQ(open.ResultText(now),
              root() + ".mtf;" + root() + "a.mtf;" + root() + "B.MTF;" + root() + "c.Mtf;");
    open.SetSelectAll(false);
    EXPECT_EQ(open.ResultText(now), root() + "a.mtf;");
    open.SetSelectAll(true);
    EXPECT_EQ(open.ResultText(now).count(';'), 4);
    open.FolderClicked("Songs");  // a new folder starts unchecked
    EXPECT_FALSE(open.SelectAll());
    EXPECT_EQ(open.ResultText(now), "");

    TFileBrowserModel save(".mtf;", roots());
    save.SetInSaveMode(true);
    EXPECT_EQ(save.ResultText(now), root() + "NewFolderFile");
    save.FileClicked(2);
    EXPECT_EQ(save.ResultText(now), root() + "B");
    save.SetNameText("");
    EXPECT_EQ(save.ResultText(now), root() + "saveFn_12-30-05");
    save.SetNameText(" my song.txt ");
    EXPECT_EQ(save.ResultText(now), root() + " my song.txt ");

    save.SetSelectFolderFileMode(TFolderFile::ffFolder);
    save.SetNameText(" \t New Folder \n");
    EXPECT_EQ(save.ResultText(now), root() + "New Folder");
    save.SetInSaveMode(false);
    EXPECT_EQ(save.ResultText(now), root());
}

TEST(BrowserRoots, VolumesFirstThenTheNamedEntriesInOrder) {
    const QList<TBrowserRoot> roots = FileBrowserRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots[0].Caption, "/");
    EXPECT_EQ(roots[0].Folder, "/");
    const QStringList named{"Shared Document", "Shared Camera", "Shared Picture", "Shared Music",
                            "Shared Download", "Shared Ringtones", "Shared Movies", "Shared Alarms",
                            "Temp", "Home", "Document", "Library", "Cache", "Public", "Pictures",
                            "Camera", "Music", "Movies", "Alarm", "Downloads"};
    ASSERT_GT(roots.size(), named.size());
    const qsizetype first = roots.size() - named.size();
    for (qsizetype i = 0; i < named.size(); ++i) EXPECT_EQ(roots[first + i].Caption, named[i]);
    EXPECT_EQ(roots[first + 8].Folder, QDir::tempPath());
    EXPECT_EQ(roots[first + 9].Folder, QDir::homePath());
    EXPECT_EQ(roots[first + 11].Folder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(TFileBrowserModel("", roots).DefaultRootIndex(), int(first));
}

}  // namespace
