/*
 * Tests the splitting and trimming of StringManager. GetT256Strings splits a line on any of the
 * separator characters into at most 256 fields, collapsing runs and dropping empty fields, and
 * returns the count through n. Unused elements are set to "0", and with addDivStr each field keeps
 * the separator that came before it. GetNextField reads one field from a 1-based start and moves
 * start on. The table of SplitCase rows drives the parametrised test.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QStringList>

#include "core/text/StringManager.h"

namespace {

struct SplitCase {
    const char* name;
    QString line;
    QString separators;
    bool addDivStr;
    QStringList fields;
};
// Shown by name, so the listed test names stay short and the same from build to build.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }


class GetT256StringsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(GetT256StringsTest, SplitsIntoFieldsAndFillsTheRestWithZero) {
    const SplitCase& c = GetParam();
    T256Strings strs;
    // Filling with "stale" proves that every element is overwritten, either by a field or by "0".
    strs.fill(QStringLiteral("stale"));
    // -1 shows that n is set even when no field is found.
    int n = -1;
    const bool found = StringManager->GetT256Strings(c.line, c.separators, n, strs, c.addDivStr);
    // The result is true exactly when at least one field is found.
    EXPECT_EQ(found, !c.fields.isEmpty());
    ASSERT_EQ(n, c.fields.size());
    for (int i = 0; i < n; ++i) EXPECT_EQ(strs[i], c.fields[i]) << "field " << i;
    for (int i = n; i < 256; ++i) ASSERT_EQ(strs[i], QStringLiteral("0")) << "element " << i;
}

// Tracing AddDivStr: "a,b,c" gives "a", ",b", ",c". A leading separator stays on the first field,
// and with "\r" alone as the separator the "\n" stays in the last field.
INSTANTIATE_TEST_SUITE_P(
    Table, GetT256StringsTest,
    ::testing::Values(
        SplitCase{"ToneLine", "MT,60:4,62:4", ",", false, {"MT", "60:4", "62:4"}},
        SplitCase{"RunOfSeparatorsCollapses", "a,,b", ",", false, {"a", "b"}},
        SplitCase{"LeadingAndTrailingSeparators", ",a,", ",", false, {"a"}},
        SplitCase{"BlanksAreKept", "a , b", ",", false, {"a ", " b"}},
        SplitCase{"QuotesProtectNothing", "\"x,y\"", ",", false, {"\"x", "y\""}},
        SplitCase{"EverySeparatorCharCounts", "a;b,c", ";,", false, {"a", "b", "c"}},
        SplitCase{"EmptySeparatorGivesWholeLine", "a,b c", "", false, {"a,b c"}},
        SplitCase{"EmptyLine", "", ",", false, {}},
        SplitCase{"OnlySeparators", ",,,", ",", false, {}},
        SplitCase{"AddDivStr", "a,b,c", ",", true, {"a", ",b", ",c"}},
        SplitCase{"AddDivStrLeadingSeparator", ",a,b", ",", true, {",a", ",b"}},
        SplitCase{"CarriageReturnLines", "one\r\rtwo\n", "\r", false, {"one", "two\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetT256Strings, KeepsOnlyTheFirst256Fields) {
    QStringList parts;
    for (int i = 0; i < 300; ++i) parts << QString::number(i);
    T256Strings strs;
    int n = 0;
    // 300 fields are joined and only the first 256 are kept, so n stops at 256.
    EXPECT_TRUE(StringManager->GetT256Strings(parts.join(','), ",", n, strs, false));
    EXPECT_EQ(n, 256);
    EXPECT_EQ(strs[0], "0");
    EXPECT_EQ(strs[255], "255");
}

TEST(GetNextField, StartBeyondTheEndLeavesStartUnchanged) {
    int start = 3;
    QString field = "x";
    // Start 3 lies beyond "ab": the result is false and field is cleared, but start is left as it
    // was.
    EXPECT_FALSE(StringManager->GetNextField("ab", ",", start, field, true));
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(start, 3);
}

TEST(GetNextField, JumpToNextFieldStartSkipsTheSeparatorRun) {
    QString field;
    int start = 1;
    // With jump on, start moves past the ",," run to 4, the 1-based position of "b". With jump
    // off, it stops at 2, the first separator.
    EXPECT_TRUE(StringManager->GetNextField("a,,b", ",", start, field, true));
    EXPECT_EQ(field, "a");
    EXPECT_EQ(start, 4);

    start = 1;
    EXPECT_TRUE(StringManager->GetNextField("a,,b", ",", start, field, false));
    EXPECT_EQ(field, "a");
    EXPECT_EQ(start, 2);
}

TEST(TrimLeadTailBlank, RemovesOnlySpacesAndTabsAtTheEnds) {
    const std::pair<QString, QString> cases[] = {
        {" \tword \t", "word"},
        {" \t \t", ""},
        {"", ""},
        {"line\r", "line\r"},
        {"  two words ", "two words"},
        {"\nx\n", "\nx\n"},
    };
    for (const auto& [in, out] : cases) {
        QString s = in;
        // Only spaces and tabs are trimmed at the ends; "\r" and "\n" stay.
        StringManager->TrimLeadTailBlank(s);
        EXPECT_EQ(s, out) << in.toStdString();
    }
}

TEST(StringManager, KnowsItsUnitName) {
    EXPECT_EQ(StringManager->UnitFileName(), "TStringManager");
}

}  // namespace
