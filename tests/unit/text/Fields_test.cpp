/*
 * Checks the splitter that cuts a line into the fields between runs of separator characters, plus
 * the field-by-field walker and the blank trimmer. Each row of the split table runs as its own
 * parameterized test, named by the row. Separate tests pin the cap of 256 fields, the start
 * position the walker leaves after each field, and that trimming removes only spaces and tabs at
 * the two ends.
 */
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QStringList>

#include "core/text/Fields.h"

namespace {

// One row of the split table. The name becomes the test name, so it must be a valid identifier and
// unique in the table. The separators are a set of characters, and each one of them splits on its
// own.
struct SplitCase {
    const char* name;
    QString line;
    QString separators;
    QStringList fields;
};
// Shown by name, so the listed test names stay short and the same from build to build.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// The whole resulting list is compared, so this checks both the field order and that no empty
// field appears.
TEST_P(SplitTest, SplitsIntoTheFieldsBetweenSeparatorRuns) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(Fields::split(c.line, c.separators), c.fields);
}

// Only the listed characters split. In the carriage-return row the trailing "\n" therefore stays
// inside the last field, and with no separator characters at all the line is one field. The lambda
// names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTest,
    ::testing::Values(
        SplitCase{"ToneLine", "MT,60:4,62:4", ",", {"MT", "60:4", "62:4"}},
        SplitCase{"RunOfSeparatorsCollapses", "a,,b", ",", {"a", "b"}},
        SplitCase{"LeadingAndTrailingSeparators", ",a,", ",", {"a"}},
        SplitCase{"BlanksAreKept", "a , b", ",", {"a ", " b"}},
        SplitCase{"QuotesProtectNothing", "\"x,y\"", ",", {"\"x", "y\""}},
        SplitCase{"EverySeparatorCharCounts", "a;b,c", ";,", {"a", "b", "c"}},
        SplitCase{"EmptySeparatorGivesWholeLine", "a,b c", "", {"a,b c"}},
        SplitCase{"EmptyLine", "", ",", {}},
        SplitCase{"OnlySeparators", ",,,", ",", {}},
        SplitCase{"OneCharacterFields", "a,b,c", ",", {"a", "b", "c"}},
        SplitCase{"CarriageReturnLines", "one\r\rtwo\n", "\r", {"one", "two\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 300 numbers joined by commas make 300 fields. The split keeps "0" to "255" in order and drops
// the rest without failing.
TEST(Split, KeepsOnlyTheFirst256Fields) {
    QStringList parts;
    for (int i = 0; i < 300; ++i) parts << QString::number(i);
    const QStringList fields = Fields::split(parts.join(','), ",");
    ASSERT_EQ(fields.size(), 256);
    EXPECT_EQ(fields.first(), "0");
    EXPECT_EQ(fields.last(), "255");
}

// For "a,,b", reading "a" leaves start at 3, past the whole separator run and on "b". Reading "b"
// leaves it at 4, the line's size.
TEST(NextField, WalksEveryFieldAndMovesToTheNextOnesStart) {
    const struct {
        QString line;
        std::vector<std::pair<QString, qsizetype>> steps;  // field read, start after it
    } cases[] = {
        {"a,,b", {{"a", 3}, {"b", 4}}},
        {",,ab,", {{"ab", 4}}},  // no field after the last separator: start stays on it
        {"ab,,", {{"ab", 2}}},
        {"x", {{"x", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        qsizetype start = 0;
        QString field;
        for (const auto& [want, after] : c.steps) {
            EXPECT_TRUE(Fields::next(c.line, ",", start, field));
            EXPECT_EQ(field, want);
            EXPECT_EQ(start, after);
        }
        // One more call after the last field must return false and empty the field, even when
        // start still sits on a trailing separator.
        EXPECT_FALSE(Fields::next(c.line, ",", start, field));
        EXPECT_TRUE(field.isEmpty());
    }
}

// Start equal to the line's size counts as the end. The field that held "x" is cleared, and start
// is not moved.
TEST(NextField, StartBeyondTheEndLeavesStartUnchanged) {
    qsizetype start = 2;
    QString field = "x";
    EXPECT_FALSE(Fields::next("ab", ",", start, field));
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(start, 2);
}

// CR and LF are not blanks, so "line\r" and "\nx\n" come back unchanged. Inner spaces stay, and an
// all-blank input gives the empty string.
TEST(TrimBlanks, RemovesOnlySpacesAndTabsAtTheEnds) {
    const std::pair<QString, QString> cases[] = {
        {" \tword \t", "word"},
        {" \t \t", ""},
        {"", ""},
        {"line\r", "line\r"},
        {"  two words ", "two words"},
        {"\nx\n", "\nx\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Fields::trimBlanks(in), out) << in.toStdString();
}

}  // namespace
