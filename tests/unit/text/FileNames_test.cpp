// File names are bytes: every name, UTF-8 or not, comes back to its exact bytes, and a
// byte that is not UTF-8 shows readably.
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/text/FileNames.h"
#include "core/tones/ToneFile.h"
#include "support/TempDir.h"

namespace {

TEST(FileNames, EveryNameComesBackToItsBytesAndShowsReadably) {
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"plain.mtf", "plain.mtf"},
        {"semi;colon.mtf", "semi;colon.mtf"},
        {"caf\xc3\xa9.mtf", u"caf\u00e9.mtf"_qs},                       // UTF-8
        {"latin\xe9.mtf", "latin\\xE9.mtf"},                             // Latin-1
        {"\xf0\x9f\x8e\xb9", u"\U0001F3B9"_qs},                         // beyond 16 bits
        {"\xc0\xaf/\xed\xa0\x80/\xf4\x90\x80\x80", "\\xC0\\xAF/\\xED\\xA0\\x80/\\xF4\\x90\\x80\\x80"},  // overlong, surrogate, too large
        {"cut\xe2\x82", "cut\\xE2\\x82"},                                // a sequence cut short
        {"\xf0\x90\x82\x80\xed\xb2\x80", u"\U00010080"_qs + "\\xED\\xB2\\x80"},  // a pair whose low half looks like an escape
    };
    for (const auto& c : cases) {
        const QString name = FileNames::decode(c.bytes);
        EXPECT_EQ(FileNames::encode(name), c.bytes) << c.bytes.toHex().toStdString();
        EXPECT_EQ(FileNames::shown(name), c.shown) << c.bytes.toHex().toStdString();
    }
}

// A file named in Latin-1 is found, read and written under its own name, never another.
TEST(FileNames, ALatinNameIsLoadedAndSavedByItsBytes) {
    TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray latin = folder + "latin\xe9.mtf";
    const int fd = ::open(latin.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "MT,20:4,\n", 9), 9);
    ::close(fd);

    ToneList tones;
    const LoadResult r = ToneFile::load(FileNames::decode(latin), tones);
    EXPECT_EQ(r.status(), LoadResult::Status::Read);
    EXPECT_EQ(tones, (ToneList{{20, 4}}));

    const SaveResult saved = ToneFile::save(FileNames::decode(folder + "out\xe9"), {{30, 2}}, "x");
    EXPECT_EQ(saved.status(), SaveResult::Status::Saved);
    EXPECT_EQ(::access((folder + "out\xe9.mtf").constData(), F_OK), 0);
    EXPECT_EQ(FileNames::encode(saved.path()), folder + "out\xe9.mtf");
}

}  // namespace
