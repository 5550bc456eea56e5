// The real key widgets driven with mouse and keyboard events, offscreen.
#include <QKeyEvent>

#include "WindowFixture.h"

namespace {
constexpr QRgb kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kGrey = 0xFFA0A0A0, kBlack = 0xFF000000;
}

TEST_F(PianoWindow, ClickedKeyTurnsRedForItsNoteThenShowsHoverAndBase) {
    KeyWidget& la = key("btnLa3");
    EXPECT_EQ(shown(la), kWhite);
    moveTo(at(la, 0.5, 0.8));
    EXPECT_EQ(shown(la), kGrey);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(la, 0.5, 0.8));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(la, 0.5, 0.8));
    EXPECT_EQ(shown(la), kGrey);  // the note starts once the UI takes up the hand-over
    EXPECT_EQ(sounded(), (std::vector<int>{21}));
    EXPECT_EQ(shown(la), kRed);
    clock.advance(879);
    EXPECT_EQ(shown(la), kRed);
    clock.advance(1);
    EXPECT_EQ(shown(la), kGrey);
    moveTo(at(key("btnSi3"), 0.5, 0.8));
    EXPECT_EQ(shown(la), kWhite);
}

TEST_F(PianoWindow, AnyButtonStrikesAndBlackKeysAreHitFirst) {
    KeyWidget& re = key("btnRe3");
    KeyWidget& reSharp = key("btnRe3s");
    QTest::mousePress(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at(re, 0.5, 0.9));
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at(re, 0.5, 0.9));
    // Re's right edge, high up, lies under the black key.
    const QPoint overlap = at(re, 0.95, 0.1);
    EXPECT_EQ(window.childAt(overlap), &reSharp);
    QTest::mousePress(window.windowHandle(), Qt::MiddleButton, Qt::NoModifier, overlap);
    QTest::mouseRelease(window.windowHandle(), Qt::MiddleButton, Qt::NoModifier, overlap);
    EXPECT_EQ(sounded(), (std::vector<int>{14, 15}));
    EXPECT_EQ(shown(reSharp), kRed);
    EXPECT_EQ(shown(re), kWhite);  // the mouse left it for the black key
    // The octave label lets the mouse through to its key.
    KeyWidget& doKey = key("btnDo3");
    const QPoint onLabel = window.control("lblDo3")->mapTo(&window, QPoint(5, 5));
    EXPECT_EQ(window.childAt(onLabel), &doKey);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLabel);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_EQ(sounded(), (std::vector<int>{14, 15, 12}));
    EXPECT_EQ(shown(doKey), kRed);
}

TEST_F(PianoWindow, CtrlGlideAlongTheLowerEdgeStrikesEachWhiteKeyOnce) {
    KeyWidget& doKey = key("btnDo3");
    KeyWidget& mi = key("btnMi3");
    const int y = at(doKey, 0, 0.95).y();
    const int from = at(doKey, 0.05, 0).x(), to = at(mi, 0.95, 0).x();
    for (int x = from; x <= to; x += 4) moveTo({x, y}, Qt::ControlModifier);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 14, 16}));
    // Back onto Re strikes it again; moving without Ctrl strikes nothing.
    for (int x = to; x >= at(key("btnRe3"), 0.5, 0).x(); x -= 4) moveTo({x, y}, Qt::ControlModifier);
    moveTo(at(doKey, 0.5, 0.95));
    EXPECT_EQ(sounded(), (std::vector<int>{12, 14, 16, 14}));
}

TEST_F(PianoWindow, CtrlGlideAlongTheUpperPartStrikesTheBlackKeysToo) {
    KeyWidget& doKey = key("btnDo3");
    const int y = at(doKey, 0, 0.2).y();
    const int from = at(doKey, 0.05, 0).x(), to = at(key("btnMi3"), 0.95, 0).x();
    for (int x = from; x <= to; x += 3) moveTo({x, y}, Qt::ControlModifier);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 13, 14, 15, 16}));
    EXPECT_EQ(shown(key("btnRe3s")), kBlack);  // left while sounding: base colour at once
}

TEST_F(PianoWindow, LettersStrikeOnReleaseOnlyAndExactlyInLowerCase) {
    QWidget* focus = window.control("btnDo3");  // a child: the release reaches the window
    QTest::keyPress(&window, 'a');
    EXPECT_EQ(sounded(), std::vector<int>{});
    QTest::keyRelease(focus, 'a');
    EXPECT_EQ(sounded(), (std::vector<int>{12}));
    EXPECT_EQ(shown(key("btnDo3")), kRed);
    QTest::keyRelease(&window, 'A', Qt::ShiftModifier);
    QTest::keyRelease(&window, 'k');
    // Holding "h" repeats press and release pairs; only the real release strikes.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, "h", true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, "h", true);
        QApplication::sendEvent(&window, &press);
        QApplication::sendEvent(&window, &release);
    }
    QTest::keyRelease(&window, 'h');
    EXPECT_EQ(sounded(), (std::vector<int>{12, 21}));
    // With Alt, Ctrl or Meta a letter is a shortcut, not a note.
    for (Qt::KeyboardModifier m : {Qt::AltModifier, Qt::ControlModifier, Qt::MetaModifier})
        QTest::keyRelease(&window, 'd', m);
    EXPECT_EQ(sounded(), (std::vector<int>{12, 21}));
    // Also when the modifier is let go before the letter: the press was the shortcut.
    QTest::keyPress(&window, 'f', Qt::AltModifier);
    QTest::keyRelease(&window, 'f');
    EXPECT_EQ(sounded(), (std::vector<int>{12, 21}));
    // And the next plain release of that letter is a note again.
    QTest::keyPress(&window, 'f');
    QTest::keyRelease(&window, 'f');
    EXPECT_EQ(sounded(), (std::vector<int>{12, 21, 17}));
}

TEST_F(PianoWindow, LettersTypedIntoTheCommandLineAreTextNotNotes) {
    window.selectPage(PageView::Connection);
    auto* command = window.control("edCommand");
    command->setFocus();
    QTest::keyClicks(command, "ahj");
    EXPECT_EQ(sounded(), std::vector<int>{});
    EXPECT_EQ(command->property("text").toString(), "ahj");

    window.selectPage(PageView::Program);
    window.control("btnDo3")->setFocus();
    QTest::keyClick(window.control("btnDo3"), 'a');
    EXPECT_EQ(sounded(), std::vector<int>{12});
}
