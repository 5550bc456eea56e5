/*
 * Tests the folder listing, the file test and the mount table reader on a temporary folder with
 * links. listFolder takes a pattern: with a trailing delimiter it lists that folder's contents
 * split into folders and files, "." and ".." included; without one it lists the parent's entries
 * whose names begin with the last part. The listing order is not relied on, so results are sorted
 * before comparing.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QFile>

#include "app/filebrowser/FolderListing.h"
#include "app/filebrowser/MountRoots.h"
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
        // Links are sorted by what they point to: SongsLink lists as a folder and aLink.mtf as a
        // file.
        QFile::link(dir.file("Songs"), dir.file("SongsLink"));
        QFile::link(dir.file("a.mtf"), dir.file("aLink.mtf"));
    }
    QString folder() const { return dir.path() + '/'; }
    TempDir dir;
};

TEST_F(ListFolder, SplitsFoldersAndFilesWithDotEntries) {
    FolderEntries entries = listFolder(folder());
    entries.folders.sort();
    entries.files.sort();
    EXPECT_EQ(entries.folders, (QStringList{".", "..", "Songs", "SongsLink"}));
    EXPECT_EQ(entries.files, (QStringList{".hidden", "a.mtf", "aLink.mtf", "b.txt"}));
}

TEST_F(ListFolder, WithoutTrailingDelimiterListsParentEntriesWithThatPrefix) {
    FolderEntries entries = listFolder(dir.file("Songs"));
    entries.folders.sort();
    EXPECT_EQ(entries.folders, (QStringList{"Songs", "SongsLink"}));
    EXPECT_TRUE(entries.files.isEmpty());
}

TEST_F(ListFolder, MissingFolderListsNothing) {
    // A missing folder, a file treated as a folder and an empty pattern all give two empty lists.
    for (const QString& pattern : {dir.file("nope/"), dir.file("a.mtf/"), QString()}) {
        const FolderEntries entries = listFolder(pattern);
        EXPECT_TRUE(entries.folders.isEmpty()) << pattern.toStdString();
        EXPECT_TRUE(entries.files.isEmpty()) << pattern.toStdString();
    }
}

TEST_F(ListFolder, FileExistsOnlyForFiles) {
    EXPECT_TRUE(fileExists(dir.file("a.mtf")));
    EXPECT_TRUE(fileExists(dir.file("aLink.mtf")));
    EXPECT_FALSE(fileExists(dir.file("Songs")));
    EXPECT_FALSE(fileExists(dir.file("missing")));
    EXPECT_FALSE(fileExists(""));
}

TEST(MountRoots, RootFirstThenRemovableMountsInTableOrder) {
    TempDir dir;
    const QString table = dir.write("mounts",
                                    "/dev/vda1 / ext4 rw 0 0\n"
                                    "proc /proc proc rw 0 0\n"
                                    "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
                                    "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
                                    "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
                                    "/dev/sdd1 /run/media/ann/cam/ vfat rw 0 0\n");
    // The octal escape \040 becomes a space, the repeated /mnt/data line counts once, /proc is
    // left out and every path ends in one delimiter; a table that cannot be read still yields "/".
    EXPECT_EQ(MountRoots(table).paths(),
              (QStringList{"/", "/media/ann/USB STICK/", "/mnt/data/", "/run/media/ann/cam/"}));
    EXPECT_EQ(MountRoots(dir.file("no-table")).paths(), QStringList{"/"});
}

}  // namespace
