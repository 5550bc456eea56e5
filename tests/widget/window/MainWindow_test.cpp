// The window's pages and controls, their names, texts, tags and icons, and how the
// arrangement reaches the widgets.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>

#include "WindowFixture.h"
#include "app/playback/Playback.h"
#include "app/tones/Recorder.h"
#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyGeometry.h"
#include "ui/Icons.h"

// Checks the built window against a fixed inventory: tab texts, named widgets, and, for each
// listed button, its text, its "tag" property and, where an icon index is given, its "imageIndex"
// property and a non-null icon.
TEST_F(PianoWindow, HasEveryControlByNameWithItsTextTagAndIcon) {
    EXPECT_EQ(window.windowTitle(), "Piano");
    auto* tabs = window.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Connection");
    EXPECT_EQ(tabs->tabText(1), "Program");
    // Each name is looked up as a plain QWidget so a missing one is reported by name; the typed
    // lookups that follow pin the class of a few of them.
    for (const char* name : {"tcMain", "tiConnectiion", "tiProgram", "loConnect", "tlbarConnect",
                             "lbxDevices", "spltDevices", "loLog", "tlbarLog", "mmLog", "mmDebug",
                             "spltDbg", "edCommand", "tlbarPiano", "prsbarPlay", "loPianos",
                             "loPiano12", "loPiano34", "loPiano1", "loPiano2", "loPiano3", "loPiano4"})
        EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_NE(window.findChild<QListWidget*>("lbxDevices"), nullptr);
    EXPECT_NE(window.findChild<QPlainTextEdit*>("mmLog"), nullptr);
    EXPECT_NE(window.findChild<QLineEdit*>("edCommand"), nullptr);
    EXPECT_EQ(window.findChild<QCheckBox*>("ckbxReceiveLog")->text(), "Receive");

    // An icon of -1 marks buttons whose image is not checked; tags are read as dynamic properties,
    // so a button without one would read as 0.
    const struct { const char* name; const char* text; int tag; int icon; } buttons[] = {
        {"sbDiscover", "Discover", 0, 4}, {"sbConnect", "Connect", 0, 6},
        {"sbClearAll", "Clear", 0, -1},   {"sbSendCommand", "Send", 0, 2},
        {"sbRecord", "sbRecord", 1, 11},  {"sbPlayMusic", "sbRecord", 2, 9},
        {"sbClear", "sbRecord", 3, 14},   {"sbLoadMtf", "Load", 4, 15},
        {"sbSaveMtf", "Save", 5, 16},     {"sbSend", "sbRecord", 6, 2},
        {"rbSlow", "S", 0, -1},           {"rbNormal", "N", 1, -1},
        {"rbFast", "F", 2, -1}};
    for (const auto& b : buttons) {
        auto* button = window.findChild<QAbstractButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_EQ(button->property("tag").toInt(), b.tag) << b.name;
        if (b.icon >= 0) {
            EXPECT_EQ(button->property("imageIndex").toInt(), b.icon) << b.name;
            EXPECT_FALSE(button->icon().isNull()) << b.name;
        }
    }
    // loTlbarRight must carry -1, which a missing property (read as 0) would not give.
    EXPECT_EQ(window.findChild<QWidget*>("loTlbarRight")->property("tag").toInt(), -1);
    EXPECT_TRUE(window.findChild<QRadioButton*>("rbNormal")->isChecked());
    auto* progress = window.findChild<QProgressBar*>("prsbarPlay");
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);

    // The 48 keys are indexed 0..47; each key's tag equals its index and its object name comes
    // from KeyDesign::KeyNames in the same order.
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(window.key(i)->property("tag").toInt(), i);
        EXPECT_EQ(window.key(i)->objectName(), KeyDesign::KeyNames[std::size_t(i)]);
    }
    const char* labels[][2] = {{"lblDo2", ".1"}, {"lblDo3", "1"}, {"lblDo4", "1*"}, {"lblDo5", "1**"}};
    for (const auto& l : labels) EXPECT_EQ(window.findChild<QLabel*>(l[0])->text(), l[1]);
}

// The image list is indexed 0..16 and every entry must yield a 24x24 pixmap, while index -1 yields
// a null icon.
TEST_F(PianoWindow, ImageListHasAllSeventeenIcons) {
    EXPECT_EQ(ImageListCount(), 17);
    for (int i = 0; i < 17; ++i) {
        const QIcon icon = ImageListIcon(i);
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << i;
    }
    EXPECT_TRUE(ImageListIcon(-1).isNull());
    // setRecording switches sbRecord between index 12 (on) and 11 (off), the same pair the record
    // button test observes.
    window.programPage().setRecording(true);
    EXPECT_EQ(window.control("sbRecord")->property("imageIndex").toInt(), 12);
    window.programPage().setRecording(false);
    EXPECT_EQ(window.control("sbRecord")->property("imageIndex").toInt(), 11);
}

// The window opens on the Program tab; on the Connection tab the device list and log show while
// the debug memo and its splitter stay hidden.
TEST_F(PianoWindow, OpensOnTheProgramPageWithTheDebugMemoHidden) {
    EXPECT_EQ(window.activePage(), PageView::Program);
    EXPECT_TRUE(window.control("tiProgram")->isVisible());
    window.selectPage(PageView::Connection);
    EXPECT_TRUE(window.control("lbxDevices")->isVisible());
    EXPECT_TRUE(window.control("mmLog")->isVisible());
    EXPECT_FALSE(window.control("mmDebug")->isVisible());
    EXPECT_FALSE(window.control("spltDbg")->isVisible());
}

// One portrait and one landscape size; processEvents lets the resize be laid out before any
// geometry is read.
TEST_F(PianoWindow, WidgetsFollowTheArrangementOnResize) {
    const struct { int w, h; } sizes[] = {{600, 900}, {1100, 700}};
    for (const auto& s : sizes) {
        window.resize(s.w, s.h);
        QCoreApplication::processEvents();
        // A square window counts as landscape because of the >= comparison.
        const bool landscape = s.w >= s.h;
        // The expected bounds of key 21 come from the same KeyGeometry and WindowLayout functions,
        // and the tolerances allow rounding to whole pixels.
        const QRectF la = KeyGeometry::fit(WindowLayout::KeyAreaSize(s.w, s.h, landscape), !landscape).keyBounds(21);
        const QRect seen = window.key(21)->geometry();
        EXPECT_NEAR(seen.x(), la.x(), 0.5);
        EXPECT_NEAR(seen.width(), la.width(), 1.0);
        EXPECT_NEAR(seen.height(), la.height(), 1.0);
        // The key area and the rows sit where the arrangement put them.
        const QWidget* keys = window.control("loPianos");
        // The key area sits at the parent's top-left in landscape and 51 pixels down in portrait;
        // the progress bar is vertical in landscape.
        EXPECT_EQ(keys->geometry().topLeft(), landscape ? QPoint(0, 0) : QPoint(0, 51));
        auto* progress = window.findChild<QProgressBar*>("prsbarPlay");
        EXPECT_EQ(progress->orientation(), landscape ? Qt::Vertical : Qt::Horizontal);
        // tcMain fills the window less a 5-pixel margin on every side, e.g. 600x900 gives (5, 5,
        // 590, 890).
        EXPECT_EQ(window.control("tcMain")->geometry(), QRect(5, 5, s.w - 10, s.h - 10));
        const QPoint row4 = window.control("loPiano4")->mapTo(&window, QPoint(0, 0));
        const QPoint row3 = window.control("loPiano3")->mapTo(&window, QPoint(0, 0));
        // Row order follows orientation: in landscape row 4 lies to the right of row 3, in
        // portrait above it.
        if (landscape)
            EXPECT_GT(row4.x(), row3.x());
        else
            EXPECT_LT(row4.y(), row3.y());
        // Neighbouring white keys share their edge on screen.
        EXPECT_EQ(window.key(19)->geometry().right() + 1, window.key(21)->geometry().left());
    }
}

// The window cannot be made smaller than the size at which every control has its room.
TEST_F(PianoWindow, RefusesSizesBelowTheLeastUsableOne) {
    // The least size is installed as minimumSize, so asking for 1200x330 keeps the width and
    // clamps the height up to the least one.
    const QSize least = WindowLayout::MinimumWindowSize();
    EXPECT_EQ(window.minimumSize(), least);
    window.resize(1200, 330);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(1200, least.height()));
    const QRect send = window.control("sbSend")->geometry();
    const QRect tempo = window.control("loTlbarRight")->geometry();
    EXPECT_FALSE(send.intersects(tempo));
}

// Neighbouring white keys are parted by one line, one device pixel thick, at every
// whole-number scale: a row rendered at 100 and 200 % and read along a line below the
// black keys shows a single dark pixel at each border and at both ends.
TEST_F(PianoWindow, WhiteKeysArePartedBySingleLinesAtWholeScales) {
    // Renders the loPiano2 row offscreen at ratios 1 and 2 and scans one pixel row for dark runs.
    QWidget* row = window.control("loPiano2");
    const int keysRight = window.key(23)->geometry().right() + 1;
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The image is sized in device pixels while setDevicePixelRatio lets render paint in
        // logical coordinates.
        QImage image((QSizeF(row->size()) * ratio).toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        row->render(&image);
        // The scan line is 4 device pixels above key 12's scaled bottom edge, and the scan stops
        // at key 23's scaled right edge.
        const int y = int(window.key(12)->geometry().bottom() * ratio) - 4;
        const int end = int(keysRight * ratio);
        int lines = 0, widest = 0, run = 0;
        for (int x = 0; x < end; ++x) {
            // Grey below 160 counts as dark; each new run (run == 1) is one line, and widest keeps
            // the longest run, so a doubled border would make it 2.
            const bool dark = qGray(image.pixel(x, y)) < 160;
            run = dark ? run + 1 : 0;
            if (run == 1) ++lines;
            widest = std::max(widest, run);
        }
        EXPECT_EQ(lines, 8);   // before each of the seven keys and after the last
        EXPECT_EQ(widest, 1);  // never two lines side by side
    }
}

// Starts recording with one unsaved tone and starts playback, then closes twice with scripted
// answers to the save question.
TEST_F(PianoWindow, ClosingEndsRecordingAndPlaybackAndCloses) {
    piano.recorder().setRecording(true);
    piano.recorder().tones().push_back(Tone(20, 8));
    piano.playback().togglePlay();
    ASSERT_TRUE(piano.recorder().recording());
    ASSERT_TRUE(piano.playback().playing());
    // The tone is not saved: Cancel keeps the window and everything going, Discard closes.
    dialogs.saveAnswers = {SaveChoice::Cancel, SaveChoice::Discard};
    // The fake dialogs answer in order: Cancel makes close return false and leaves everything
    // running, then Discard lets the second close succeed.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(piano.recorder().recording());
    EXPECT_TRUE(piano.playback().playing());
    EXPECT_TRUE(window.close());
    // One save question per close attempt, so two in all.
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
    EXPECT_FALSE(piano.recorder().recording());
    EXPECT_FALSE(piano.playback().playing());
    // Recording has stopped, yet the button keeps index 12.
    EXPECT_EQ(window.control("sbRecord")->property("imageIndex").toInt(), 12);  // left as it was
    EXPECT_FALSE(window.isVisible());
}
