/*
 * Checks the writing side. It covers the exact bytes ToneWriter makes (header comments, the name,
 * the count, and up to ten tones per CRLF line, each ending in a comma) and how a save name gets
 * its .mtf extension. It also covers ToneFile::save on disk: a round trip through load, refusing
 * an empty list, replacing a file whole while keeping its permissions, failure reasons, a full
 * file system, and saving through symbolic links.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <random>

#include "core/tones/ToneFile.h"
#include "core/tones/ToneWriter.h"
#include "support/TempDir.h"
#include "support/TonePrint.h"

namespace {

// An unreadable file gives a marker text, so a comparison with an empty expectation fails visibly
// instead of matching.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Values are taken as key then duration, two at a time, so callers pass complete pairs.
ToneList tonesOf(std::initializer_list<int> pairs) {
    ToneList t;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        t.push_back({std::uint8_t(*it), std::uint8_t(*(it + 1))});
    return t;
}

ToneList counting(int count) {
    ToneList t;
    // Keys 14 to 61 and durations 1 to 32 are all in range, so these lists survive a save and load
    // unchanged.
    for (int i = 0; i < count; ++i) t.push_back({std::uint8_t(14 + i % 48), std::uint8_t(1 + i % 32)});
    return t;
}

// Twelve tones make one line of ten and one line of two. Every line ends in CR LF.
TEST(ToneWriter, WritesHeaderNameCountAndTenTonesPerLine) {
    const ToneList twelve = tonesOf({26, 8, 28, 8, 30, 8, 31, 8, 33, 8, 35, 8, 37, 8, 38, 16,
                                        37, 8, 35, 8, 33, 8, 31, 16});
    EXPECT_EQ(ToneWriter::fileText(twelve, "Song Name"),
              "// Music Tone File\r\n"
              "// Web : https://piano.example.org\r\n"
              "// FaceBook : https://social.example.org/piano.example\r\n"
              "// YouTube : https://video.example.org/@piano-example\r\n"
              "// Email : piano@example.org\r\n"
              "// Name : Song Name\r\n"
              "// Tones : 12\r\n"
              "MT,26:8,28:8,30:8,31:8,33:8,35:8,37:8,38:16,37:8,35:8,\r\n"
              "MT,33:8,31:16,\r\n");
}

TEST(ToneWriter, DataLinesHoldTenTonesAndEndWithAComma) {
    struct Case {
        int count;
        std::vector<int> perLine;
    };
    for (const Case& c : {Case{25, {10, 10, 5}}, Case{20, {10, 10}}, Case{3, {3}}, Case{1, {1}}}) {
        SCOPED_TRACE(c.count);
        // Splitting on LF leaves a CR at the end of each line. Seven header lines come first, so
        // data starts at index 7. For example, 25 tones give 10, 10 and 5 per line, and 7 + 3 + 1
        // pieces.
        const QList<QByteArray> lines = ToneWriter::fileText(counting(c.count), "").split('\n');
        ASSERT_EQ(lines.size(), 7 + qsizetype(c.perLine.size()) + 1);  // + the empty rest after the last LF
        EXPECT_EQ(lines[5], "// Name : \r");
        EXPECT_EQ(lines[6], "// Tones : " + QByteArray::number(c.count) + '\r');
        for (std::size_t i = 0; i < c.perLine.size(); ++i) {
            const QByteArray& line = lines[7 + qsizetype(i)];
            EXPECT_TRUE(line.startsWith("MT,")) << line.constData();
            EXPECT_TRUE(line.endsWith(",\r")) << line.constData();
            // Each tone holds exactly one colon, so counting colons counts the tones on the line.
            EXPECT_EQ(line.count(':'), c.perLine[i]);
        }
        EXPECT_TRUE(lines.last().isEmpty());
    }
}

TEST(ToneWriter, NameIsLatin1OnOneLine) {
    // The character above 255 becomes '?'. The CR and LF each become a space, so "MT,1:1," stays
    // on the name line instead of becoming a data line.
    const QByteArray text = ToneWriter::fileText(counting(1), QStringLiteral("Caf\u00e9 \u266a\r\nMT,1:1,"));
    EXPECT_TRUE(text.contains("// Name : Caf\xe9 ?  MT,1:1,\r\n// Tones : 1\r\n"));
}

TEST(ToneFileName, ExtensionBecomesMtf) {
    const std::pair<const char*, const char*> cases[] = {
        {"song.txt", "song.mtf"},         {"song", "song.mtf"},
        {"/a/song.mtf", "/a/song.mtf"},   {"/a/b.c/song", "/a/b.c/song.mtf"},
        {"/a/x.tar.gz", "/a/x.tar.mtf"},  {"/a/song.", "/a/song.mtf"},
        {"/a/saveFn_12-30-05", "/a/saveFn_12-30-05.mtf"},
    };
    // Only the last extension is replaced, as in "x.tar.gz" becoming "x.tar.mtf". A trailing dot
    // gets "mtf" after it, and a name without a dot gets ".mtf" appended.
    for (const auto& [in, out] : cases) EXPECT_EQ(ToneFile::mtfFileName(in), out) << in;
}

class SaveFile : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(SaveFile, RoundTripKeepsTonesInRangeAndClampsTheRest) {
    // The fixed seed makes the same 1234 in-range tones on every run, so they must come back
    // exactly. The ".txt" name is saved as "tune.mtf".
    std::mt19937 random(7);
    ToneList tones;
    for (int i = 0; i < 1234; ++i)
        tones.push_back({std::uint8_t(random() % 89), std::uint8_t(1 + random() % 32)});
    const SaveResult saved = ToneFile::save(dir.file("tune.txt"), tones, "x");
    ASSERT_EQ(saved.status(), SaveResult::Status::Saved) << saved.error().toStdString();
    EXPECT_EQ(saved.path(), dir.file("tune.mtf"));

    ToneList back;
    const LoadResult loaded = ToneFile::load(saved.path(), back);
    EXPECT_EQ(loaded.status(), LoadResult::Status::Read);
    EXPECT_TRUE(loaded.badLines().isEmpty());
    EXPECT_EQ(back, tones);

    // Recording keeps durations up to 255; a file read clamps them.
    const ToneList recorded = tonesOf({61, 40, 14, 255, 200, 1});
    ASSERT_EQ(ToneFile::save(dir.file("long"), recorded, "").status(), SaveResult::Status::Saved);
    EXPECT_TRUE(readAll(dir.file("long.mtf")).contains("MT,61:40,14:255,200:1,\r\n"));
    back.clear();
    ToneFile::load(dir.file("long.mtf"), back);
    EXPECT_EQ(back, tonesOf({61, 32, 14, 32, 89, 1}));
}

// An empty list is refused before any file is created.
TEST_F(SaveFile, EmptyListWritesNothing) {
    const SaveResult r = ToneFile::save(dir.file("empty"), {}, "x");
    EXPECT_EQ(r.status(), SaveResult::Status::NothingToSave);
    EXPECT_FALSE(QFileInfo::exists(dir.file("empty.mtf")));
}

TEST_F(SaveFile, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
    // The old content, 10000 bytes of 'z', is longer than the new text. Writing over it in place
    // would leave z's behind, and the folder listing shows no temporary file remains.
    const QString path = dir.write("old.mtf", QByteArray(10000, 'z'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_EQ(ToneFile::save(path, tonesOf({20, 3}), "new").status(), SaveResult::Status::Saved);
    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.endsWith("// Tones : 1\r\nMT,20:3,\r\n"));
    EXPECT_FALSE(text.contains('z'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.mtf"});
    // Group read stays set, and read for others is not added by the save.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
}

TEST_F(SaveFile, FailuresNameThePathAndAReason) {
    // Even on failure, the reported path is the one with ".mtf".
    const SaveResult noFolder = ToneFile::save(dir.file("missing/song"), tonesOf({20, 3}), "");
    EXPECT_EQ(noFolder.status(), SaveResult::Status::Failed);
    EXPECT_EQ(noFolder.path(), dir.file("missing/song.mtf"));
    EXPECT_FALSE(noFolder.error().isEmpty());

    // A folder already holding the target name makes the save fail, and the folder is left in
    // place.
    dir.mkdir("taken.mtf");
    const SaveResult folder = ToneFile::save(dir.file("taken"), tonesOf({20, 3}), "");
    EXPECT_EQ(folder.status(), SaveResult::Status::Failed);
    EXPECT_FALSE(folder.error().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.file("taken.mtf")).isDir());
}

// A small file system of the test's own, filled up: needs mounting (root), skipped where
// that is refused. A save there fails with the reason, small or large, and the old file
// stays whole with no temporary file left behind.
TEST_F(SaveFile, OnAFullDiskTheSaveFailsAndTheOldFileStays) {
    // The mount is a 64 KiB tmpfs. The Unmount guard detaches it when the test leaves, even
    // through a failed ASSERT.
    const QByteArray mountPoint = QFile::encodeName(dir.mkdir("full"));
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): the full-disk save is not tested";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString old = dir.write("full/song.mtf", "MT,30:4,\r\n");
    QFile fill(dir.file("full/fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Unbuffered 4096-byte writes continue until one fails, leaving no room for any save.
    while (fill.write(QByteArray(4096, 'f')) > 0) {}
    fill.close();

    // Both a one-tone save and a 20000-tone save must fail with the reason. The old file must stay
    // whole, and the listing, hidden files included, shows no temporary file.
    for (int count : {1, 20000}) {
        SCOPED_TRACE(count);
        const SaveResult r = ToneFile::save(old, counting(count), "new");
        EXPECT_EQ(r.status(), SaveResult::Status::Failed);
        EXPECT_EQ(r.error(), "No space left on device");
        EXPECT_EQ(readAll(old), "MT,30:4,\r\n");
        EXPECT_EQ(QDir(dir.file("full")).entryList(QDir::Files | QDir::Hidden), (QStringList{"fill", "song.mtf"}));
    }
}

// A save through a symbolic link writes the file it names, which keeps its mode and, when
// root saves another user's file, its owner; a link to nothing is refused.
TEST_F(SaveFile, ThroughALinkTheFileKeepsItsModeAndOwner) {
    const QString target = dir.write("real.mtf", "old");
    const QByteArray native = QFile::encodeName(target);
    // The target gets mode 0640. When running as root it is also given to another owner, so the
    // save has to keep both through the link.
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(target, dir.file("link.mtf")));

    ASSERT_EQ(ToneFile::save(dir.file("link.mtf"), tonesOf({20, 3}), "").status(), SaveResult::Status::Saved);
    EXPECT_TRUE(readAll(target).endsWith("MT,20:3,\r\n"));
    // The link itself is still a symbolic link, so the file it names was written rather than the
    // link being replaced.
    EXPECT_TRUE(QFileInfo(dir.file("link.mtf")).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
    }

    // The dangling link is refused, and the file it names is not created.
    ASSERT_TRUE(QFile::link(dir.file("none.mtf"), dir.file("dangling.mtf")));
    const SaveResult dangling = ToneFile::save(dir.file("dangling.mtf"), tonesOf({20, 3}), "");
    EXPECT_EQ(dangling.status(), SaveResult::Status::Failed);
    EXPECT_EQ(dangling.error(), "A link to a file that does not exist");
    EXPECT_FALSE(QFileInfo::exists(dir.file("none.mtf")));
}

}  // namespace
