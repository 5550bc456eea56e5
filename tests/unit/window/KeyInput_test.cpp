// Striking keys with the mouse, by gliding with Ctrl, and with the seven letters.
#include "PianoFixture.h"

TEST_F(Piano, EveryPressStrikesAgainWhiteOrBlack) {
    start();
    form.WhiteKeyMouseDown(12);
    form.WhiteKeyMouseDown(12);  // still the active key: struck again
    form.BlackKeyMouseDown(13);
    EXPECT_EQ(form.FActKeyIndex, 13);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 12, 13}));
}

TEST_F(Piano, MovingStrikesOnlyWithCtrlAndOncePerKey) {
    start();
    form.WhiteKeyMouseEnter(12);
    form.WhiteKeyMouseMove(12, false);  // no Ctrl: nothing
    form.WhiteKeyMouseMove(12, true);
    form.WhiteKeyMouseMove(12, true);  // same key: nothing more
    form.WhiteKeyMouseLeave(12);
    form.WhiteKeyMouseEnter(14);
    form.WhiteKeyMouseMove(14, true);
    form.WhiteKeyMouseMove(14, true);
    form.WhiteKeyMouseLeave(14);
    form.BlackKeyMouseEnter(15);
    form.BlackKeyMouseMove(15, true);
    form.BlackKeyMouseLeave(15);
    form.WhiteKeyMouseEnter(16);
    form.WhiteKeyMouseMove(16, true);
    form.WhiteKeyMouseLeave(16);
    // Back onto 14: leaving reset the active key, so it is struck again.
    form.WhiteKeyMouseEnter(14);
    form.WhiteKeyMouseMove(14, true);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 14, 15, 16, 14}));
}

TEST_F(Piano, OnlyTheSevenLowerCaseLettersStrike) {
    start();
    const struct { char16_t ch; int key; } cases[] = {
        {u'a', 12}, {u's', 14}, {u'd', 16}, {u'f', 17}, {u'g', 19}, {u'h', 21}, {u'j', 23},
        {u'A', -1}, {u'J', -1}, {u'k', -1}, {u'1', -1}, {u' ', -1}, {u'\x01', -1}};
    for (const auto& c : cases) {
        player().calls.clear();
        form.FormKeyUp(QChar(c.ch), false);
        const std::vector<int> expected = c.key < 0 ? std::vector<int>{} : std::vector<int>{c.key};
        EXPECT_EQ(sounded(), expected) << char(c.ch);
    }
}
