#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "app/dialogs/ConfirmLayout.h"

namespace {
const QString CR = QStringLiteral("\r");

// 7 pixels per character, 15 per line: enough to tell which line was measured.
TextSize sevenWide(const QString& line) { return {7.0 * double(line.size()), 15}; }
}  // namespace

TEST(ConfirmLayout, SplitsAtCarriageReturnsKeepingProtectedEmptyLines) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"Clear Current [5] Tone Data?", {"Clear Current [5] Tone Data?"}},
        {"A\rB", {"A", "B"}},
        {"A\r\rB", {"A", " ", "B"}},          // one empty line survives as a space
        {"A\r\r\rB", {"A", " ", "B"}},        // three CRs still one empty line
        {"A\r\r\r\rB", {"A", " ", " ", "B"}}, // four give two
        {"\rA\r", {"A"}},                     // lone CRs at the ends vanish
        {"A\r\nB\r\nC", {"A", "\nB", "\nC"}}, // a line feed is no separator
        {"", {}},
        {"\r", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitMessageLines(c.text), c.lines) << c.text.toStdString();
}

TEST(ConfirmLayout, KeepsAtMost256Lines) {
    QStringList many;
    for (int i = 0; i < 300; ++i) many.append(QString::number(i));
    const QStringList lines = splitMessageLines(many.join(CR));
    ASSERT_EQ(lines.size(), 256);
    EXPECT_EQ(lines.last(), "255");
}

TEST(ConfirmLayout, LongestLineIsTheFirstOfTheLongest) {
    EXPECT_EQ(longestLine({"ab", "cd", "x"}), 0);
    EXPECT_EQ(longestLine({"a", "bcd", "efg", "hi"}), 1);
    EXPECT_EQ(longestLine({}), -1);
}

TEST(ConfirmLayout, SizesPanelAndWindowFromTheLongestLine) {
    struct Case {
        const char* what;
        QString text;
        int windowWidth, windowHeight;
        double panel;
        int width;
    };
    const QString forty(40, u'x');
    const Case cases[] = {
        // 90 + 15 x (1 + 2); 280 + 30 capped at the design width
        {"one line of 40", forty, 303, 379, 135, 303},
        {"short line widens to 200", "Short", 303, 379, 135, 200},
        {"two lines, the longer measured", "ab\rabcdefghijklmnopqrstuvwxyz", 303, 379, 150, 212},
        {"many lines capped at the window height", QStringList(30, "line").join(CR), 303, 379, 379, 200},
        // 90 + 15 x 22 = 420 > 300, but never below fixed + one line
        {"window lower than fixed + one line", QStringList(20, "l").join(CR), 303, 100, 105, 200},
    };
    for (const Case& c : cases) {
        const ConfirmLayout l = layoutConfirm(c.text, 90, c.windowWidth, c.windowHeight, sevenWide);
        EXPECT_TRUE(l.resize) << c.what;
        EXPECT_DOUBLE_EQ(l.panelHeight, c.panel) << c.what;
        EXPECT_EQ(l.windowWidth, c.width) << c.what;
    }
}

TEST(ConfirmLayout, WidthRoundsHalfToEven) {
    struct Case {
        double tw;
        int width;
    };
    for (const Case c : {Case{170.5, 200}, Case{171.5, 202}, Case{172.5, 202}, Case{172.4, 202},
                         Case{172.6, 203}}) {
        const auto l = layoutConfirm("x", 90, 303, 379, [&](const QString&) {
            return TextSize{c.tw, 15};
        });
        EXPECT_EQ(l.windowWidth, c.width) << c.tw;
    }
}

TEST(ConfirmLayout, TextWithoutLinesKeepsTheDesignSizes) {
    bool measured = false;
    const auto l = layoutConfirm("\r\r\r", 90, 303, 379, [&](const QString& s) {
        measured = true;
        return sevenWide(s);
    });
    // "\r\r\r" protects to "\r \r\r": one line holding a space, so it does size.
    EXPECT_TRUE(l.resize);
    EXPECT_TRUE(measured);
    EXPECT_EQ(l.lines, QStringList{" "});

    measured = false;
    const auto none = layoutConfirm("", 90, 303, 379, [&](const QString& s) {
        measured = true;
        return sevenWide(s);
    });
    EXPECT_FALSE(none.resize);
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_FALSE(measured);
}
