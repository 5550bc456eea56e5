// Striking keys with the mouse, by gliding with Ctrl, and with the seven letters.
#include "PianoFixture.h"

namespace {
using KeyInputTest = PianoTest;
}

TEST_F(KeyInputTest, EveryPressStrikesAgainWhiteOrBlack) {
    start();
    keys().mouseDown(12);
    keys().mouseDown(12);  // still the active key: struck again
    keys().mouseDown(13);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 12, 13}));
    // The black key pressed last is the active one: a Ctrl move over it adds nothing, one
    // over the white key before it strikes.
    keys().mouseMove(13, true);
    keys().mouseMove(12, true);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 12, 13, 12}));
}

TEST_F(KeyInputTest, MovingStrikesOnlyWithCtrlAndOncePerKey) {
    start();
    keys().mouseEnter(12);
    keys().mouseMove(12, false);  // no Ctrl: nothing
    keys().mouseMove(12, true);
    keys().mouseMove(12, true);  // same key: nothing more
    keys().mouseLeave(12);
    keys().mouseEnter(14);
    keys().mouseMove(14, true);
    keys().mouseMove(14, true);
    keys().mouseLeave(14);
    keys().mouseEnter(15);
    keys().mouseMove(15, true);
    keys().mouseLeave(15);
    keys().mouseEnter(16);
    keys().mouseMove(16, true);
    keys().mouseLeave(16);
    // Back onto 14: leaving reset the active key, so it is struck again.
    keys().mouseEnter(14);
    keys().mouseMove(14, true);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 14, 15, 16, 14}));
}

// No key is active when the piano starts: the first Ctrl move strikes whatever key it is
// over, key 0 too.
TEST_F(KeyInputTest, FirstCtrlMoveAfterStartStrikesAnyKey) {
    start();
    keys().mouseMove(0, true);
    EXPECT_EQ(sounded(), (std::vector<int>{0}));
}

TEST_F(KeyInputTest, OnlyTheSevenLowerCaseLettersStrike) {
    start();
    const struct { char16_t ch; int key; } cases[] = {
        {u'a', 12}, {u's', 14}, {u'd', 16}, {u'f', 17}, {u'g', 19}, {u'h', 21}, {u'j', 23},
        {u'A', -1}, {u'J', -1}, {u'k', -1}, {u'1', -1}, {u' ', -1}, {u'\x01', -1}};
    for (const auto& c : cases) {
        player->calls.clear();
        keys().letterReleased(QChar(c.ch));
        const std::vector<int> expected = c.key < 0 ? std::vector<int>{} : std::vector<int>{c.key};
        EXPECT_EQ(sounded(), expected) << char(c.ch);
    }
}
