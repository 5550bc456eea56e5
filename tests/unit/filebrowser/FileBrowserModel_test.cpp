/*
 * Exercises the file browser model against real temporary folders: listing and filtering, natural
 * sort order, navigation, folder history, start files, result paths per mode and the list of
 * roots. The Browser fixture fills a folder and hands the model four roots, the second being the
 * default "Shared Document", and the model lists its start folder as soon as it is built. Folder
 * paths come back with a trailing delimiter, which root() mirrors. One test forks a child without
 * the read-anything capabilities so an unreadable folder can be tried even when run as root.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QCoreApplication>
#include <QDir>

#include "app/filebrowser/FileBrowserModel.h"
#include "core/text/FileNames.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives up the powers that let root read any folder (in a child process only).
void dropFileAccessPowers() {
    // Version 3 of the capability interface takes two data words; a pid of 0 means the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ::syscall(SYS_capget, &header, data);
    // Only the effective set is cleared, which is the set the kernel consults for open and list
    // permission checks.
    for (auto& d : data) d.effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header, data);
}

// A folder with songs, other files and sub-folders, and a browser whose roots point into
// it ("Shared Document" is the default entry, as on every machine).
class Browser : public ::testing::Test {
protected:
    // Three names differ only in the case of .mtf, several do not match it, the bare ".mtf" is
    // hidden and "x.mtf" is a folder, so the tests below show the filter goes by case-insensitive
    // suffix, hidden flag and entry type.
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
    // Index 3 names a folder that is never created, for the missing-root case.
    QList<BrowserRoot> roots() const {
        return {{"/", "/"},
                {"Shared Document", dir.path()},
                {"Songs", dir.file("Songs")},
                {"Gone", dir.file("gone")}};
    }
    TempDir dir;
};

// With the filter on, hidden entries and non-matching files are left out and "." and ".." head the
// folders; with it off every file shows, the hidden ".mtf" sorting first.
TEST_F(Browser, OpensTheDefaultRootInOpenModeWithTheFilterOn) {
    FileBrowserModel b(".mtf;", roots());
    EXPECT_EQ(b.defaultRootIndex(), 1);
    EXPECT_EQ(b.rootIndex(), 1);
    EXPECT_EQ(b.currentFolder(), root());
    EXPECT_EQ(b.history(), QStringList{root()});
    EXPECT_EQ(b.caption(), "Open Dialog");
    EXPECT_EQ(b.title(), "Load");
    EXPECT_TRUE(b.fileChecksShown());
    EXPECT_FALSE(b.nameEditVisible());
    EXPECT_EQ(b.nameText(), "NewFolderFile");

    EXPECT_EQ(b.validExtensions(), ".mtf;");
    EXPECT_EQ(b.extensionList(), QStringList{".mtf"});
    EXPECT_TRUE(b.useFilter());
    EXPECT_EQ(b.folders(), (QStringList{".", "..", "Songs", "x.mtf"}));
    EXPECT_EQ(b.files(), (QStringList{"a.mtf", "B.MTF", "c.Mtf"}));

    b.setUseFilter(false);
    EXPECT_EQ(b.files(), (QStringList{".mtf", "a.mtf", "B.MTF", "c.Mtf", "d.txt", "e.mtf.bak", "noext"}));
    b.setUseFilter(true);
    EXPECT_EQ(b.files().size(), 3);

    // Several extensions, empty entries vanish; no extensions at all let everything pass.
    b.setValidExtensions(";.TXT;;.bak;");
    EXPECT_EQ(b.extensionList(), (QStringList{".TXT", ".bak"}));
    // Toggling the filter off and on lists the folder again under the new extensions.
    b.setUseFilter(false);
    b.setUseFilter(true);
    EXPECT_EQ(b.files(), (QStringList{"d.txt", "e.mtf.bak"}));
    // An empty extension string gives no extensions, and all six non-hidden files pass.
    FileBrowserModel all("", roots());
    EXPECT_TRUE(all.useFilter());
    EXPECT_EQ(all.files().size(), 6);  // hidden ".mtf" left out
}

// Hidden entries stay out while the filter is on; names sort as people count.
TEST(BrowserLists, HiddenEntriesOnlyWithoutTheFilterAndNaturalOrder) {
    // Numbers inside names compare by value and letters ignore case, so dir_2 precedes dir_10 and
    // v1.9 precedes v1.10; dir_02 and dir_2 are equal in value and dir_02 comes first.
    TempDir dir;
    for (const char* name : {"dir_10", "dir_2", "Dir_1", ".cache", "v1.10", "v1.9", "dir_02"}) dir.mkdir(name);
    for (const char* name : {"t10.mtf", "t9.mtf", "T1.mtf", ".hidden.mtf", "t09.mtf", "a100b2.mtf", "a100b10.mtf"})
        dir.write(name, "");
    FileBrowserModel b(".mtf;", {{"Shared Document", dir.path()}});
    EXPECT_EQ(b.folders(), (QStringList{".", "..", "Dir_1", "dir_02", "dir_2", "dir_10", "v1.9", "v1.10"}));
    EXPECT_EQ(b.files(), (QStringList{"a100b2.mtf", "a100b10.mtf", "T1.mtf", "t09.mtf", "t9.mtf", "t10.mtf"}));

    b.setUseFilter(false);
    EXPECT_TRUE(b.folders().contains(".cache"));
    EXPECT_EQ(b.files().first(), ".hidden.mtf");
    b.setUseFilter(true);
    EXPECT_FALSE(b.folders().contains(".cache"));
    EXPECT_FALSE(b.files().contains(".hidden.mtf"));
}

// A folder the user may not read says why and still lists ".." to leave it. Root reads
// every folder, so the listing is done in a child that has given up that power.
TEST(BrowserLists, AFolderThatCannotBeReadSaysSoAndKeepsTheWayOut) {
    TempDir dir;
    const QString locked = dir.mkdir("locked");
    dir.write("locked/song.mtf", "MT,1:1,");
    // Mode 0300 keeps write and search but takes away read, so the folder can be entered but not
    // listed.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0300), 0);
    // The child reports by exit status alone; _exit skips its copy of the test framework's
    // cleanup, and the parent restores mode 0700 after waiting so the temporary folder can be
    // removed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dropFileAccessPowers();
        FileBrowserModel b(".mtf;", {{"Shared Document", dir.path()}});
        b.clickFolder("locked");
        // The listing fails yet the folder still becomes current, keeps "." and "..", and names
        // the system's error.
        const bool ok = b.currentFolder() == locked + '/' && b.folders() == QStringList{".", ".."} &&
                        b.files().isEmpty() && b.folderProblem() == "This folder cannot be read: Permission denied.";
        b.clickFolder("..");
        ::_exit(ok && b.currentFolder() == dir.path() + '/' && b.folderProblem().isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Browser, SaveModeShowsTheNameEditAndNoChecks) {
    FileBrowserModel b(".mtf;", roots());
    b.setSaveMode(true);
    EXPECT_EQ(b.caption(), "Save Dialog");
    EXPECT_EQ(b.title(), "Save");
    EXPECT_TRUE(b.nameEditVisible());
    EXPECT_FALSE(b.fileChecksShown());
    b.setMode(BrowseMode::Folder);
    EXPECT_FALSE(b.fileToolsEnabled());
}

// Names that are not listed folders, a root whose folder is missing, and going up from "/" all
// leave the current folder unchanged.
TEST_F(Browser, NavigatesByFolderItemsParentAndRoots) {
    FileBrowserModel b(".mtf;", roots());
    b.clickFolder(".");
    EXPECT_EQ(b.currentFolder(), root());
    b.clickFolder("Songs");
    EXPECT_EQ(b.currentFolder(), root() + "Songs/");
    EXPECT_EQ(b.files(), QStringList{"inner.mtf"});
    b.clickFolder("..");
    EXPECT_EQ(b.currentFolder(), root());
    b.clickFolder("nothing-here");
    EXPECT_EQ(b.currentFolder(), root());

    b.selectRoot(3);  // its folder is missing: the browser stays
    EXPECT_EQ(b.currentFolder(), root());
    b.selectRoot(2);
    EXPECT_EQ(b.currentFolder(), root() + "Songs/");
    b.selectRoot(0);
    EXPECT_EQ(b.currentFolder(), "/");
    b.goUp();
    EXPECT_EQ(b.currentFolder(), "/");
    b.clickFolder("..");
    EXPECT_EQ(b.currentFolder(), "/");

    b.setCurrentFolder(dir.file("Songs"));  // the delimiter is added
    EXPECT_EQ(b.currentFolder(), root() + "Songs/");
    b.goUp();
    EXPECT_EQ(b.currentFolder(), root());
    // An empty path is ignored and the folder stays.
    b.setCurrentFolder("");
    EXPECT_EQ(b.currentFolder(), root());
}

// Each new folder is put at the front, so after ten more the start folder drops off the end;
// selecting an entry makes it current without moving it, and the index follows.
TEST_F(Browser, HistoryKeepsTenNewestWithoutDuplicates) {
    FileBrowserModel b("", roots());
    QStringList visited{root()};
    for (int i = 1; i <= 10; ++i) {
        const QString p = dir.mkdir(QStringLiteral("f%1").arg(i)) + '/';
        b.setCurrentFolder(p);
        visited.prepend(p);
    }
    EXPECT_EQ(b.history(), visited.mid(0, 10));  // the first folder fell out
    EXPECT_EQ(b.historyIndex(), 0);

    b.selectHistory(4);
    EXPECT_EQ(b.currentFolder(), visited[4]);
    EXPECT_EQ(b.history(), visited.mid(0, 10));  // a known folder does not move
    EXPECT_EQ(b.historyIndex(), 4);

    // Letter case does not make a folder new.
    dir.mkdir("F3");
    // The history already holds f3/, and F3/ matches it regardless of case, so the list is
    // unchanged though the current folder takes the typed case.
    b.setCurrentFolder(dir.file("F3"));
    EXPECT_EQ(b.currentFolder(), root() + "F3/");
    EXPECT_EQ(b.history(), visited.mid(0, 10));
}

TEST(BrowserHistory, LongEntriesShowTheTwentyCharactersBeforeTheLast) {
    const std::pair<QString, QString> cases[] = {
        {"/tmp/", "/tmp/"},
        {"/123456789012345678/", "/123456789012345678/"},    // 20 characters
        {"/1234567890123456789/", "~/1234567890123456789"},  // 21
        {"/home/user/Documents/songs/", "~user/Documents/songs"},  // 27: characters 7 to 26
    };
    // Up to 20 characters an entry shows as it is; beyond that "~" is followed by the 20
    // characters ending one before the last, which drops the trailing delimiter.
    for (const auto& [entry, item] : cases) EXPECT_EQ(FileBrowserModel::historyItem(entry), item) << entry.toStdString();
}

TEST_F(Browser, StartFileIsPreselectedWhenListed) {
    // No roots are given, so the start file alone decides the folder: a listed one is highlighted
    // and its name without extension fills the name edit, a missing one still opens its folder but
    // is forgotten, one the filter hides is kept unhighlighted, and a missing folder leaves no
    // current folder.
    FileBrowserModel b(".mtf;", {});
    b.setSaveMode(true);
    b.setStartFile(dir.file("Songs/inner.mtf"));
    EXPECT_EQ(b.currentFolder(), root() + "Songs/");
    EXPECT_EQ(b.startFile(), dir.file("Songs/inner.mtf"));
    EXPECT_EQ(b.highlightedFile(), 0);
    EXPECT_EQ(b.nameText(), "inner");

    FileBrowserModel missing(".mtf;", {});
    missing.setStartFile(dir.file("fn"));
    EXPECT_EQ(missing.currentFolder(), root());
    EXPECT_EQ(missing.startFile(), "");
    EXPECT_EQ(missing.highlightedFile(), -1);
    EXPECT_EQ(missing.nameText(), "NewFolderFile");

    FileBrowserModel filtered(".mtf;", {});
    filtered.setStartFile(dir.file("d.txt"));
    EXPECT_EQ(filtered.startFile(), dir.file("d.txt"));
    EXPECT_EQ(filtered.highlightedFile(), -1);
    EXPECT_EQ(filtered.nameText(), "NewFolderFile");

    FileBrowserModel nowhere(".mtf;", {});
    nowhere.setStartFile(dir.file("gone/x.mtf"));
    EXPECT_EQ(nowhere.currentFolder(), "");
}

TEST_F(Browser, ResultPathsForEveryModeAndChoice) {
    const QTime now(12, 30, 5);
    FileBrowserModel open(".mtf;", roots());
    // In open mode the result is the highlighted file and the checked ones in list order, so
    // clearing every check still leaves the highlighted a.mtf.
    ASSERT_EQ(open.files(), (QStringList{"a.mtf", "B.MTF", "c.Mtf"}));
    EXPECT_EQ(open.resultPaths(now), QStringList{});
    open.setFileChecked(1, true);
    open.setFileChecked(2, true);
    open.clickFile(0);
    EXPECT_EQ(open.nameText(), "NewFolderFile");  // a click in open mode only highlights
    EXPECT_EQ(open.resultPaths(now), (QStringList{root() + "a.mtf", root() + "B.MTF", root() + "c.Mtf"}));
    open.setAllSelected(false);
    EXPECT_EQ(open.resultPaths(now), QStringList{root() + "a.mtf"});
    open.setAllSelected(true);
    EXPECT_EQ(open.resultPaths(now).size(), 3);
    open.clickFolder("Songs");  // a new folder starts unchecked
    EXPECT_FALSE(open.allSelected());
    EXPECT_EQ(open.resultPaths(now), QStringList{});

    FileBrowserModel save(".mtf;", roots());
    save.setSaveMode(true);
    EXPECT_EQ(save.resultPaths(now), QStringList{root() + "NewFolderFile"});
    // Clicking a file in save mode puts its name without the extension into the name edit.
    save.clickFile(1);
    EXPECT_EQ(save.resultPaths(now), QStringList{root() + "B"});
    // An empty name falls back to "saveFn_" followed by the given time as hh-mm-ss.
    save.setNameText("");
    EXPECT_EQ(save.resultPaths(now), QStringList{root() + "saveFn_12-30-05"});
    save.setNameText(" my song.txt ");
    EXPECT_EQ(save.resultPaths(now), QStringList{root() + " my song.txt "});
    // A typed absolute path is taken as it is, not glued to the folder shown.
    save.setNameText("/tmp/x.mtf");
    EXPECT_EQ(save.resultPaths(now), QStringList{"/tmp/x.mtf"});

    // Folder mode trims blanks around the typed name while file mode keeps them; leaving save mode
    // returns the shown folder itself.
    save.setMode(BrowseMode::Folder);
    save.setNameText(" \t New Folder \n");
    EXPECT_EQ(save.resultPaths(now), QStringList{root() + "New Folder"});
    save.setNameText(" /srv/songs ");
    EXPECT_EQ(save.resultPaths(now), QStringList{"/srv/songs"});
    save.setSaveMode(false);
    EXPECT_EQ(save.resultPaths(now), QStringList{root()});
}

// Names with ";" and names that are not UTF-8 come back whole, as their exact bytes.
TEST(BrowserLists, AnyNameComesBackWhole) {
    TempDir dir;
    // The byte \xe9 alone is not valid UTF-8, so the file is created through the raw bytes and its
    // path must encode back to exactly those bytes.
    const QByteArray latin("latin\xe9.mtf");
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const int fd = ::open((folder + latin).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    dir.write("semi;colon.mtf", "");
    FileBrowserModel b(".mtf;", {{"Shared Document", dir.path()}});
    b.setAllSelected(true);
    const QStringList paths = b.resultPaths(QTime(0, 0));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(FileNames::encode(paths[0]), folder + latin);
    EXPECT_EQ(paths[1], dir.path() + "/semi;colon.mtf");
    // For display the byte that cannot be decoded is shown escaped as \xE9.
    EXPECT_EQ(FileNames::shown(b.files()[0]), "latin\\xE9.mtf");
}

TEST(BrowserRoots, VolumesFirstThenTheNamedEntriesInOrder) {
    TempDir dir;
    // A two-line mount table: the root and one data volume.
    const QString table = dir.write("mounts", "/dev/vda1 / ext4 rw 0 0\n/dev/sdc1 /mnt/data ext4 rw 0 0\n");
    const QList<BrowserRoot> roots = fileBrowserRoots(MountRoots(table));
    ASSERT_GE(roots.size(), 2);
    EXPECT_EQ(roots[0].caption, "/");
    EXPECT_EQ(roots[0].folder, "/");
    EXPECT_EQ(roots[1].caption, "/mnt/data/");
    EXPECT_EQ(roots[1].folder, "/mnt/data/");
    const QStringList named{"Shared Document", "Shared Camera", "Shared Picture", "Shared Music",
                            "Shared Download", "Shared Ringtones", "Shared Movies", "Shared Alarms",
                            "Temp", "Home", "Document", "Library", "Cache", "Public", "Pictures",
                            "Camera", "Music", "Movies", "Alarm", "Downloads"};
    ASSERT_EQ(roots.size(), 2 + named.size());
    const qsizetype first = 2;
    for (qsizetype i = 0; i < named.size(); ++i) EXPECT_EQ(roots[first + i].caption, named[i]);
    // Temp, Home and Library point at Qt's temporary, home and application folders.
    EXPECT_EQ(roots[first + 8].folder, QDir::tempPath());
    EXPECT_EQ(roots[first + 9].folder, QDir::homePath());
    EXPECT_EQ(roots[first + 11].folder, QCoreApplication::applicationDirPath());
    // The default root is the first named entry, "Shared Document", after the volumes.
    EXPECT_EQ(FileBrowserModel("", roots).defaultRootIndex(), int(first));
}

}  // namespace
