/*
 * Checks three small text helpers: composing messages from %d and %s directives and a list of
 * values, the conversion that maps each byte to one character and back, and the path helpers that
 * set an extension and add a trailing delimiter.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "core/text/AnsiText.h"
#include "core/text/MessageFormat.h"
#include "core/text/PathText.h"

TEST(FormatMessage, ComposesTheProgramsMessages) {
    EXPECT_EQ(formatMessage("Clear Current [%d] Tone Data?", {12LL}), "Clear Current [12] Tone Data?");
    EXPECT_EQ(formatMessage("%s %s %s.", {"Import", "Music Tone", "File"}), "Import Music Tone File.");
    EXPECT_EQ(formatMessage("File saved \"%s\"", {"/a b/x.mtf"}), "File saved \"/a b/x.mtf\"");
    // "%%" gives one percent sign, and a negative integer keeps its minus sign.
    EXPECT_EQ(formatMessage("100%% [%d]", {-5LL}), "100% [-5]");
}

// A directive with no matching argument is copied out as text. A string offered to %d is not used
// up: it goes to the next %s, which is why "%d and %s" gives "%d and text".
TEST(FormatMessage, LeavesAnUnmatchedDirectiveInPlace) {
    EXPECT_EQ(formatMessage("%d and %s", {"text"}), "%d and text");
    EXPECT_EQ(formatMessage("%s %s", {"one"}), "one %s");
    EXPECT_EQ(formatMessage("ends with %", {}), "ends with %");
}

// All 256 byte values come back as the code points 0 to 255 and convert back to the same bytes.
TEST(AnsiText, EveryByteMapsToTheSameCodePoint) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b].unicode(), b);
    EXPECT_EQ(toAnsi(text), all);
}

// Each character above 255 becomes one '?'. This holds even for one stored as a surrogate pair,
// which gives a single '?', not two.
TEST(AnsiText, CharactersAboveLatin1BecomeQuestionMarks) {
    EXPECT_EQ(toAnsi(QString::fromUtf8("a\xE2\x82\xAC" "b")), QByteArray("a?b"));  // euro sign
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xF0\x9F\x8E\xB9")), QByteArray("?"));   // one emoji
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xC3\xA9")), QByteArray("\xE9"));         // e acute
}

// A dot in a folder name is not an extension, so "/a.b/song" only gets ".mtf" appended.
TEST(PathText, ExtensionIsReplacedOnlyInTheLastComponent) {
    EXPECT_EQ(PathText::withExtension("48_Notes", ".mp3"), "48_Notes.mp3");
    EXPECT_EQ(PathText::withExtension("/a/song.txt", ".mtf"), "/a/song.mtf");
    EXPECT_EQ(PathText::withExtension("/a.b/song", ".mtf"), "/a.b/song.mtf");
    EXPECT_EQ(PathText::withTrailingDelimiter("/x"), "/x/");
    EXPECT_EQ(PathText::withTrailingDelimiter("/x/"), "/x/");
}
