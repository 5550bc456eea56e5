/*
 * Tests folder listing, file existence and mount enumeration against a scratch folder.
 * ListFolder's SetUp builds the same tree for every test: a subfolder with a file, plain and
 * hidden files, and links to a folder and to a file. EnumerateAllDrives is pointed at a mounts
 * table written into that folder rather than the system's.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QFile>

#include "support/FileManager.h"
#include "support/TempDir.h"

namespace {

class ListFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir.mkdir("Songs");
        dir.write("a.mtf", "x");
        dir.write("b.txt", "y");
        dir.write(".hidden", "z");
        dir.write("Songs/inner.mtf", "w");
        QFile::link(dir.file("Songs"), dir.file("SongsLink"));
        QFile::link(dir.file("a.mtf"), dir.file("aLink.mtf"));
    }
    // A trailing '/' asks for the folder's contents. Without it, the path acts as a name prefix
    // inside the parent.
    QString folder() const { return dir.path() + '/'; }
    TempDir dir;
};

TEST_F(ListFolder, SplitsFoldersAndFilesWithDotEntries) {
    QStringList dirs{"stale"}, files{"stale"};
    // true clears the "stale" entries first. Links are sorted by what they point to, and "." and
    // ".." count as folders.
    CrsFileManager->GetList_Dir_Files(folder(), &dirs, &files, true);
    dirs.sort();
    files.sort();
    EXPECT_EQ(dirs, (QStringList{".", "..", "Songs", "SongsLink"}));
    EXPECT_EQ(files, (QStringList{".hidden", "a.mtf", "aLink.mtf", "b.txt"}));
}

TEST_F(ListFolder, WithoutTrailingDelimiterListsParentEntriesWithThatPrefix) {
    QStringList dirs, files;
    // Only the parent's entries starting with "Songs" are listed, and no file does, so the file
    // list stays empty.
    CrsFileManager->GetList_Dir_Files(dir.file("Songs"), &dirs, &files, true);
    dirs.sort();
    EXPECT_EQ(dirs, (QStringList{"Songs", "SongsLink"}));
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(ListFolder, MissingFolderClearsOnlyWhenAsked) {
    QStringList dirs{"d"}, files{"f"};
    // A missing folder leaves both lists untouched when clearing is off, and empties them when it
    // is on.
    CrsFileManager->GetList_Dir_Files(dir.file("nope/"), &dirs, &files, false);
    EXPECT_EQ(dirs, QStringList{"d"});
    EXPECT_EQ(files, QStringList{"f"});
    CrsFileManager->GetList_Dir_Files(dir.file("nope/"), &dirs, &files, true);
    EXPECT_TRUE(dirs.isEmpty());
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(ListFolder, MissingListDoesNothing) {
    QStringList files{"f"};
    // With a null folder list nothing happens at all, even with clearing on.
    CrsFileManager->GetList_Dir_Files(folder(), nullptr, &files, true);
    EXPECT_EQ(files, QStringList{"f"});
}

TEST_F(ListFolder, FileExistsOnlyForFiles) {
    EXPECT_TRUE(CrsFileManager->CrsFileExists(dir.file("a.mtf")));
    EXPECT_TRUE(CrsFileManager->CrsFileExists(dir.file("aLink.mtf")));
    // A folder is not a file, and an empty path gives false.
    EXPECT_FALSE(CrsFileManager->CrsFileExists(dir.file("Songs")));
    EXPECT_FALSE(CrsFileManager->CrsFileExists(dir.file("missing")));
    EXPECT_FALSE(CrsFileManager->CrsFileExists(""));
}

TEST(EnumerateAllDrives, RootFirstThenRemovableMountsInTableOrder) {
    TempDir dir;
    // "\040" is the mount table's escape for a space. The proc entry must not appear among the
    // roots.
    const QString table = dir.write("mounts",
                                    "/dev/vda1 / ext4 rw 0 0\n"
                                    "proc /proc proc rw 0 0\n"
                                    "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
                                    "/dev/sdc1 /mnt/data ext4 rw 0 0\n");
    TWinFileManager manager;
    manager.MountTable = table;
    // roots starts null and EnumerateAllDrives allocates the list, which the caller deletes at the
    // end. The second call, with true, refills it with short names, while the root stays "/".
    QStringList* roots = nullptr;
    manager.EnumerateAllDrives(roots, false);
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(*roots, (QStringList{"/", "/media/ann/USB STICK/", "/mnt/data/"}));
    manager.EnumerateAllDrives(roots, true);
    EXPECT_EQ(*roots, (QStringList{"/", "USB STICK", "data"}));
    delete roots;
}

}  // namespace
