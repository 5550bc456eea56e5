/*
 * Tests the text helpers: the fixed word tables that messages are built from, Format, which fills
 * %s and %d from a list of values, and conversion between single-byte text and QString. Words are
 * checked exactly as the tables store them, and every entry of every table must be non-empty.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "core/text/AnsiText.h"
#include "core/text/Format.h"
#include "core/text/MsgWords.h"

TEST(MsgWords, TablesHoldTheProgramsOwnWords) {
    EXPECT_EQ(MsgVerbs[2], "Import");
    EXPECT_EQ(MsgVerbs[3], "Export");
    EXPECT_EQ(MsgVerbs[10], "Clear");
    EXPECT_EQ(MsgVerbs[29], "Convert To");
    EXPECT_EQ(MsgVerbs[54], "Seperate");
    EXPECT_EQ(MsgVerbs[71], "Qeury");
    EXPECT_EQ(MsgNouns[0], "File");
    EXPECT_EQ(MsgNouns[3], "Data");
    EXPECT_EQ(MsgNouns[12], "Datumn");
    EXPECT_EQ(MsgNouns[13], "Name");
    EXPECT_EQ(MsgNouns[23], "Threashold");
    EXPECT_EQ(MsgNouns[74], "ntWarning");
    EXPECT_EQ(MsgNouns[99], "Music");
    EXPECT_EQ(MsgAdjectives[12], "Current");
    EXPECT_EQ(MsgAdjectives[19], "No more");
    EXPECT_EQ(MsgAdjectives[36], "Next");
    EXPECT_EQ(MsgAdverbs[17], "by");
    EXPECT_EQ(MsgAdverbs[20], "At Least");
    for (const auto& w : MsgVerbs) EXPECT_FALSE(w.isEmpty());
    for (const auto& w : MsgNouns) EXPECT_FALSE(w.isEmpty());
    for (const auto& w : MsgAdjectives) EXPECT_FALSE(w.isEmpty());
    for (const auto& w : MsgAdverbs) EXPECT_FALSE(w.isEmpty());
}

TEST(Format, ComposesTheProgramsMessages) {
    // %s takes a string and %d takes a long long, while %% gives a single percent sign.
    EXPECT_EQ(Format("%s %s [%d] %s %s?", {MsgVerbs[10], MsgAdjectives[12], 12LL, "Tone", MsgNouns[3]}),
              "Clear Current [12] Tone Data?");
    EXPECT_EQ(Format("%s %s %s.", {MsgVerbs[2], "Music Tone", MsgNouns[0]}), "Import Music Tone File.");
    EXPECT_EQ(Format("%s %s", {"Song", MsgNouns[13]}), "Song Name");
    EXPECT_EQ(Format("File saved \"%s\"", {"/a b/x.mtf"}), "File saved \"/a b/x.mtf\"");
    EXPECT_EQ(Format("100%% [%d]", {-5LL}), "100% [-5]");
}

TEST(Format, LeavesAnUnmatchedDirectiveInPlace) {
    // A directive with no value of its kind stays as written, and the value goes to the next
    // directive that fits, so %d survives and %s takes "text". A lone trailing % is kept.
    EXPECT_EQ(Format("%d and %s", {"text"}), "%d and text");
    EXPECT_EQ(Format("%s %s", {"one"}), "one %s");
    EXPECT_EQ(Format("ends with %", {}), "ends with %");
}

TEST(AnsiText, EveryByteMapsToTheSameCodePoint) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    // Each byte b becomes the code point b, and ToAnsi brings all 256 back unchanged.
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b].unicode(), b);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(AnsiText, CharactersAboveLatin1BecomeQuestionMarks) {
    // Each character beyond Latin-1 becomes a single '?', while a Latin-1 character keeps its one
    // byte.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\xE2\x82\xAC" "b")), QByteArray("a?b"));  // euro sign
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\xF0\x9F\x8E\xB9")), QByteArray("?"));   // one emoji
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\xC3\xA9")), QByteArray("\xE9"));         // e acute
}
