/*
 * Checks how tone files are read: parsing single lines from a table, the streaming reader fed
 * bytes in arbitrary pieces, loading from disk with its statuses and reasons, and the text made
 * from load problems. A reference reader built on the field splitter reads every table row and the
 * mixed file as well, so the byte parser must agree with the splitter's field rules. The long-line
 * and many-bad-line tests check that the reader keeps only bounded parts of what it reads.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "core/tones/FileAccess.h"
#include "core/tones/ToneFile.h"
#include "core/tones/ToneReader.h"
#include "support/ReferenceToneReader.h"
#include "support/TempDir.h"
#include "support/TonePrint.h"

namespace {

// Prints each tone as key and duration numbers followed by a space, so a mismatch shows readable
// values rather than raw bytes.
std::string show(const ToneList& tones) {
    std::string s;
    for (const Tone& t : tones) s += std::to_string(t.keyId()) + ':' + std::to_string(t.duration()) + ' ';
    return s;
}

// A failing line may still append the tones that come before the bad item. For example,
// "MT,60:4,abc:5,62:5" reports false but adds 60:4.
struct LineCase {
    const char* line;
    bool ok;
    ToneList tones;
};

// How single lines read. Each row is also read by the splitter-based reference, so the
// line parser is checked against the text splitter's field rules as well.
const std::vector<LineCase> lineCases = {
    // kinds of line
    {"", true, {}},
    {"// MT,60:4", true, {}},
    {"MT,", true, {}},
    {"MT,,,,", true, {}},
    {"mt,60:4", true, {}},
    {"MT 60:4", true, {}},
    {"MT60:4", true, {}},
    {"xMT,60:4", true, {}},
    // blanks
    {"  MT,60:4  ", true, {{60, 4}}},
    {"\t MT,60:4 \t", true, {{60, 4}}},
    {"MT, 60:4", true, {{60, 4}}},
    {"MT,60: \t4", true, {{60, 4}}},
    {"MT,60 :4", false, {}},
    {"MT,60:4 ,62:5", false, {}},
    {"MT,6 0:4", false, {}},
    // fields and parts
    {"MT,60:4,,62:5", true, {{60, 4}, {62, 5}}},
    {"MT,60:4,62:5,", true, {{60, 4}, {62, 5}}},
    {"MT,60:4,abc:5,62:5", false, {{60, 4}}},
    {"MT,60,62:5", true, {{62, 5}}},
    {"MT,60:4:9", true, {{60, 4}}},
    {"MT,60:4:x", true, {{60, 4}}},
    {"MT,::60:::4:", true, {{60, 4}}},
    {"MT,60:", true, {}},
    // value rules
    {"MT,300:0", true, {{44, 1}}},
    {"MT,100:33", true, {{89, 32}}},
    {"MT,88:32,89:1,0:1", true, {{88, 32}, {89, 1}, {0, 1}}},
    {"MT,-1:-1", true, {{89, 32}}},
    {"MT,256:257", true, {{0, 1}}},
    {"MT,+60:+4", true, {{60, 4}}},
    // integer syntax
    {"MT,$3C:0x4", true, {{60, 4}}},
    {"MT,0X3c:$a", true, {{60, 10}}},
    {"MT,-$1:+0x20", true, {{89, 32}}},
    {"MT,$FFFFFFFF:1", true, {{89, 1}}},
    {"MT,0000000000000000060:0004", true, {{60, 4}}},
    {"MT,2147483647:-2147483648", true, {{89, 1}}},
    {"MT,2147483648:1", false, {}},
    {"MT,1:-2147483649", false, {}},
    {"MT,$100000000:1", false, {}},
    {"MT,-:1", false, {}},
    {"MT,+:1", false, {}},
    {"MT,$:1", false, {}},
    {"MT,0x:1", false, {}},
    {"MT,0x1g:1", false, {}},
    {"MT,1e2:1", false, {}},
    {"MT,60:4\r", false, {}},
    {"MT,1:2,\xe9:3", false, {{1, 2}}},
};

// Each list starts out holding 1:1, so a row also proves that parsing appends and never clears. By
// the table, out-of-range values are brought into range: 300:0 gives 44:1, 256:257 gives 0:1, and
// -1:-1 gives 89:32. Keys end at most 89 and durations between 1 and 32.
TEST(ToneLine, ReadsAsTheTableSays) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.line);
        ToneList tones{{1, 1}};
        EXPECT_EQ(ToneReader::parseLine(std::string_view(c.line), tones), c.ok);
        ToneList expected{{1, 1}};
        expected.insert(expected.end(), c.tones.begin(), c.tones.end());
        EXPECT_EQ(show(tones), show(expected));

        ToneList reference{{1, 1}};
        // fromLatin1 turns each byte into exactly one character, so the reference sees the same
        // line the byte parser saw.
        EXPECT_EQ(Reference::parseLine(QString::fromLatin1(c.line), reference), c.ok);
        EXPECT_EQ(show(reference), show(expected));
    }
}

TEST(ToneLine, LongDataLineIsReadToItsEnd) {
    // The text splitter keeps 256 fields; a line of 300 items must not lose the last 45.
    std::string line = "MT,";
    // Keys cycle from 0 to 88 and durations from 1 to 32, all in range, so the expected list is
    // exactly what was written.
    ToneList expected;
    for (int i = 0; i < 300; ++i) {
        line += std::to_string(i % 89) + ':' + std::to_string(i % 32 + 1) + ',';
        expected.push_back({std::uint8_t(i % 89), std::uint8_t(i % 32 + 1)});
    }
    ToneList tones;
    EXPECT_TRUE(ToneReader::parseLine(std::string_view(line), tones));
    EXPECT_EQ(tones, expected);
    ToneList reference;
    EXPECT_TRUE(Reference::parseLine(QString::fromStdString(line), reference));
    EXPECT_EQ(reference, expected);
}

// A file's bytes with both line ends, a lone CR, an untrimmed bad line and a last line
// without a line end.
const QByteArray mixedFile =
    "// Music Tone File\r\n"
    "MT,60:4,62:5,\r\n"
    "  MT,64:x,65:1,  \n"
    "\r\n"
    "garbage\n"
    "MT,1:2\rMT,3:4\n"
    "MT,66:7,\n"
    "MT,67:8";

BadLines mixedBadLines() {
    BadLines bad;
    bad.add(BadLine(3, "  MT,64:x,65:1,  ", false));
    bad.add(BadLine(6, "MT,1:2\rMT,3:4", false));
    return bad;
}

// The reference result is asserted first, so the reader is compared against a pinned answer. cut1
// runs over every byte and cut2 over every third byte from cut1. Line ends, including CR LF pairs,
// therefore fall across feed boundaries, and some feeds are empty.
TEST(ToneReader, GivesTheSameResultHoweverTheBytesArrive) {
    ToneList expected;
    const BadLines expectedBad = Reference::readBadLines(mixedFile, expected);
    ASSERT_EQ(expected, (ToneList{{60, 4}, {62, 5}, {66, 7}, {67, 8}}));
    ASSERT_EQ(expectedBad, mixedBadLines());

    for (qsizetype cut1 = 0; cut1 <= mixedFile.size(); ++cut1) {
        for (qsizetype cut2 = cut1; cut2 <= mixedFile.size(); cut2 += 3) {
            ToneList tones;
            ToneReader reader(tones);
            reader.feed(mixedFile.constData(), std::size_t(cut1));
            reader.feed(mixedFile.constData() + cut1, std::size_t(cut2 - cut1));
            reader.feed(mixedFile.constData() + cut2, std::size_t(mixedFile.size() - cut2));
            // finish() is what reads the last line, "MT,67:8", because that line has no line end.
            reader.finish();
            ASSERT_EQ(tones, expected) << cut1 << ' ' << cut2;
            ASSERT_EQ(reader.badLines(), expectedBad) << cut1 << ' ' << cut2;
        }
    }
}

// The list already holds 14:8, so a load must append after it, and a failed load must leave it as
// it was.
class LoadFile : public ::testing::Test {
protected:
    TempDir dir;
    ToneList tones{{14, 8}};
};

TEST_F(LoadFile, AppendsTonesAndCollectsBadLines) {
    const QString path = dir.write("song.mtf", mixedFile);
    const LoadResult r = ToneFile::load(path, tones);
    EXPECT_EQ(r.status(), LoadResult::Status::Read);
    EXPECT_EQ(tones, (ToneList{{14, 8}, {60, 4}, {62, 5}, {66, 7}, {67, 8}}));
    // added() counts only the tones this load appended: 4, not the list's size of 5.
    EXPECT_EQ(r.added(), 4u);
    EXPECT_EQ(r.badLines(), mixedBadLines());
}

// Comment lines, including one that holds data after "//", add no tone and are not reported as
// bad.
TEST_F(LoadFile, CommentsOnlyAddNothing) {
    const LoadResult r = ToneFile::load(dir.write("c.mtf", "// a\r\n// MT,1:1,\r\n"), tones);
    EXPECT_EQ(r.status(), LoadResult::Status::Read);
    EXPECT_EQ(r.added(), 0u);
    EXPECT_TRUE(r.badLines().isEmpty());
    EXPECT_EQ(tones.size(), 1u);
}

// A missing file, a path below a regular file and an empty path all count as Missing, not Failed.
// A folder, a FIFO and a link to itself fail with a reason instead.
TEST_F(LoadFile, MissingPathsAreMissingAndOtherFaultsAreReportedWithTheReason) {
    dir.write("file", "MT,1:1,");
    EXPECT_EQ(ToneFile::load(dir.file("nope.mtf"), tones).status(), LoadResult::Status::Missing);
    EXPECT_EQ(ToneFile::load(dir.file("file/below.mtf"), tones).status(), LoadResult::Status::Missing);
    EXPECT_EQ(ToneFile::load(QString(), tones).status(), LoadResult::Status::Missing);

    const LoadResult folder = ToneFile::load(dir.mkdir("songs.mtf"), tones);
    EXPECT_EQ(folder.status(), LoadResult::Status::Failed);
    EXPECT_EQ(folder.error(), "Is a directory");

    const QString fifo = dir.file("pipe.mtf");
    // The FIFO has no writer. The load must still return, with the reason shown below.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const LoadResult pipe = ToneFile::load(fifo, tones);
    EXPECT_EQ(pipe.status(), LoadResult::Status::Failed);
    EXPECT_EQ(pipe.error(), "Not a regular file");

    const QString loop = dir.file("loop.mtf");
    // The link points at itself, so it can never be followed. Only a non-empty reason is required.
    ASSERT_TRUE(QFile::link(loop, loop));
    const LoadResult looped = ToneFile::load(loop, tones);
    EXPECT_EQ(looped.status(), LoadResult::Status::Failed);
    EXPECT_FALSE(looped.error().isEmpty());

    // None of the loads above, missing or failed, changed the list.
    EXPECT_EQ(tones, (ToneList{{14, 8}}));
}

// A read that has nothing now and says so (EAGAIN, as non-blocking special files do) ends
// the reading with the reason instead of asking again for ever.
TEST(InputFileRead, NothingNowIsAnErrorNotAnEndlessLoop) {
    // The pipe is non-blocking and empty, and its write end is still open, so the read returns
    // EAGAIN rather than end of file. Only the write end is closed here by the test.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    InputFile file(ends[0]);
    char buffer[16];
    EXPECT_EQ(file.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(file.state(), InputFile::State::Failed);
    EXPECT_EQ(file.error(), "Resource temporarily unavailable");
    ::close(ends[1]);
}

TEST(LoadProblems, OneTextWithTheReasonAndTheFirstLines) {
    // A default result has nothing to report, so it gives the empty text.
    EXPECT_EQ(LoadResult().problemText("/x/a.mtf"), "");

    BadLines badLines;
    for (int i = 1; i <= 23; ++i) badLines.add(BadLine(i * 2, QStringLiteral("MT,bad%1").arg(i), i == 2));
    const QString lines = LoadResult(LoadResult::Status::Read, {}, badLines, 1).problemText("/x/a.mtf");
    EXPECT_TRUE(lines.startsWith("23 lines of \"/x/a.mtf\" could not be read:\nline 2: MT,bad1\nline 4: MT,bad2...\n"));
    EXPECT_TRUE(lines.endsWith("\nline 40: MT,bad20\n... and 3 more."));
    EXPECT_FALSE(lines.contains("bad21"));

    BadLines one;
    one.add(BadLine(9, "MT,x:1", false));
    const LoadResult failed(LoadResult::Status::Failed, "Input/output error", one, 7);
    // On a failure, the reason and the number of tones kept come first, then a blank line, then
    // the bad lines. A single line uses the singular "line".
    EXPECT_EQ(failed.problemText("/x/a.mtf"),
              "Could not read \"/x/a.mtf\": Input/output error.\n"
              "The 7 tones read before the error were kept.\n\n"
              "1 line of \"/x/a.mtf\" could not be read:\nline 9: MT,x:1");

    // A file that gave nothing, or is not text, is named too.
    EXPECT_EQ(LoadResult(LoadResult::Status::Read, {}, {}, 0).problemText("/x/e.mtf"), "\"/x/e.mtf\" holds no tones.");
    // The last argument marks a file that is not text, and that replaces the other reports.
    EXPECT_EQ(LoadResult(LoadResult::Status::Read, {}, {}, 0, {}, true).problemText("/x/b.mtf"),
              "\"/x/b.mtf\" is not a text file.");
}

// However long a line, the reader holds only a bounded part of it: the tones of a long
// data line all arrive, and a long bad line is kept as its number and first characters.
TEST(ToneReader, LongLinesAreReadWithoutKeepingThem) {
    std::string data = "// x\nMT,";
    ToneList expected;
    for (int i = 0; i < 100000; ++i) {
        data += std::to_string(i % 89) + ':' + std::to_string(i % 32 + 1) + ',';
        expected.push_back({std::uint8_t(i % 89), std::uint8_t(i % 32 + 1)});
    }
    // Items that only shorten correctly: long runs of blanks, colons and leading zeros, a
    // long ignored third part, and a long last item that ends in blanks.
    data += "  " + std::string(70000, ' ') + "7:" + std::string(70000, ':') + std::string(70000, '0') + "9:" +
            std::string(70000, 'z') + ",0x" + std::string(70000, '0') + "1F:$" + std::string(70000, '0') + "2,5:" + std::string(70000, '0') + "6" + std::string(70000, ' ') + "\r\n";
    expected.push_back({7, 9});
    expected.push_back({31, 2});
    expected.push_back({5, 6});
    data += "MT,1:1,x:" + std::string(300000, 'y') + "\n";
    data += std::string(300000, '/') + "\n";
    data += "MT,2:2,1" + std::string(70000, '0') + ":3\n";  // a key far beyond 32 bits fails
    expected.push_back({1, 1});
    expected.push_back({2, 2});

    // A 4096-byte piece splits the long runs of blanks, colons and zeros over many feeds. A 256
    // KiB piece holds most of a line at once.
    for (const std::size_t piece : {std::size_t(4096), std::size_t(256 * 1024)}) {
        ToneList tones;
        ToneReader reader(tones);
        for (std::size_t at = 0; at < data.size(); at += piece)
            reader.feed(data.data() + at, std::min(piece, data.size() - at));
        reader.finish();
        EXPECT_EQ(tones, expected) << piece;
        BadLines bad;
        // Long bad lines are kept as their first 80 characters, with the flag set: 9 characters of
        // "MT,1:1,x:" plus 71 y's, and 8 characters of "MT,2:2,1" plus 72 zeros.
        bad.add(BadLine(3, QString::fromLatin1("MT,1:1,x:" + QByteArray(71, 'y')), true));
        bad.add(BadLine(5, QString::fromLatin1("MT,2:2,1" + QByteArray(72, '0')), true));
        EXPECT_EQ(reader.badLines(), bad) << piece;
    }
}

// Of millions of bad lines only the first 20 are kept, with the count of all.
TEST(ToneReader, ManyBadLinesKeepTwentyAndTheCount) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += "MT,x:1\n";
    ToneList tones;
    ToneReader reader(tones);
    reader.feed(data.data(), data.size());
    reader.finish();
    EXPECT_EQ(reader.badLines().count(), 100000);
    ASSERT_EQ(reader.badLines().kept().size(), 20);
    EXPECT_EQ(reader.badLines().kept().back(), BadLine(20, "MT,x:1", false));
}

}  // namespace
