// The key table, the key metrics and where both arrangements put the keys and containers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/notes/NoteEngine.h"
#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyDesign.h"
#include "core/keyboard/KeyGeometry.h"
#include "core/keyboard/Colors.h"
#include "support/FakeClock.h"
#include "support/FakeMediaPlayer.h"
#include "support/FakeProgramView.h"

namespace {

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// The keys and the containers as the window arranges them for a client size: the keys are
// fitted to the key area of the arrangement being made.
struct Arranged {
    KeyGeometry keys;
    Arrangement arrangement;
};
Arranged arrange(int width, int height) {
    const bool landscape = WindowLayout::IsLandscape(width, height);
    const KeyGeometry keys =
        KeyGeometry::fit(WindowLayout::KeyAreaSize(width, height, landscape), width < height);
    return {keys, WindowLayout::Arrange(width, height, landscape, keys.whiteWidth(), keys.whiteHeight())};
}

struct MetricCase {
    const char* what;
    int clientW, clientH;  // decides portrait or landscape
    float W, H;            // the key area
    double a, b, c, d;
};
void PrintTo(const MetricCase& m, std::ostream* os) { *os << m.what; }

class KeyMetrics : public ::testing::TestWithParam<MetricCase> {};

}  // namespace

TEST_P(KeyMetrics, FollowTheKeyAreaInSinglePrecision) {
    const MetricCase& m = GetParam();
    const KeyGeometry keys = KeyGeometry::fit(QSizeF(m.W, m.H), m.clientW < m.clientH);
    EXPECT_EQ(round3(keys.whiteWidth()), m.a);
    EXPECT_EQ(round3(keys.whiteHeight()), m.b);
    // Every white key gets a x b, every black key c x d.
    for (int k = 0; k < KeyDesign::KeyCount; ++k) {
        const QRectF bounds = keys.keyBounds(k);
        const bool black = KeyDesign::IsBlack(k);
        EXPECT_EQ(round3(bounds.width()), black ? m.c : m.a) << KeyDesign::KeyNames[std::size_t(k)];
        EXPECT_EQ(round3(bounds.height()), black ? m.d : m.b) << KeyDesign::KeyNames[std::size_t(k)];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyMetrics,
    ::testing::Values(MetricCase{"portrait", 400, 1000, 400, 1000, 54.286, 135.714, 38.0, 67.857},
                      MetricCase{"portrait_lower_bound", 300, 1000, 300, 1000, 50.0, 125.0, 35.0, 62.5},
                      MetricCase{"portrait_height_bound", 412, 561, 412, 561, 52.1, 130.25, 36.47, 65.125},
                      MetricCase{"landscape_width_bound", 1600, 700, 1600, 700, 110.0, 275.0, 77.0, 137.5},
                      MetricCase{"landscape_lower_bound", 1000, 200, 1000, 200, 40.0, 100.0, 28.0, 50.0},
                      // The fit test can take the keys below the lower bound again.
                      MetricCase{"portrait_fit_below_bound", 300, 400, 300, 300, 26.0, 65.0, 18.2, 32.5}),
    [](const auto& info) { return std::string(info.param.what); });

// Key ids name the window's controls (scripts find them by these names) and decide white
// and black; every key starts in its base colour.
TEST(KeyTable, KeyIdsNameTheDesignedControlsAndStartInTheirBaseColour) {
    EXPECT_STREQ(KeyDesign::KeyNames[12], "btnDo3");
    EXPECT_STREQ(KeyDesign::KeyNames[13], "btnDo3s");
    EXPECT_STREQ(KeyDesign::KeyNames[47], "btnSi5");
    // By row and place in the row: white Do..Si, black Do#..La#.
    auto white = [](int row, int p) { return row * 12 + KeyDesign::WhiteSemitones[std::size_t(p)]; };
    auto black = [](int row, int p) { return row * 12 + KeyDesign::BlackSemitones[std::size_t(p)]; };
    EXPECT_STREQ(KeyDesign::KeyNames[std::size_t(white(1, 5))], "btnLa3");
    EXPECT_STREQ(KeyDesign::KeyNames[std::size_t(black(2, 3))], "btnSo4s");
    EXPECT_STREQ(KeyDesign::KeyNames[std::size_t(black(3, 4))], "btnLa5s");
    EXPECT_EQ(white(0, 6), 11);
    EXPECT_STREQ(KeyDesign::LabelNames[3], "lblDo5");
    EXPECT_STREQ(KeyDesign::LabelTexts[3], "1**");

    FakeClock clock;
    FakeProgramView view;
    FakeMediaPlayer player;
    const NoteEngine notes(view, clock, player);
    for (int row = 0; row < KeyDesign::RowCount; ++row) {
        for (int p = 0; p < KeyDesign::WhitePerRow; ++p) {
            EXPECT_FALSE(KeyDesign::IsBlack(white(row, p)));
            EXPECT_EQ(notes.keyColor(white(row, p)), Colors::White);
        }
        for (int p = 0; p < KeyDesign::BlackPerRow; ++p) {
            EXPECT_TRUE(KeyDesign::IsBlack(black(row, p)));
            EXPECT_EQ(notes.keyColor(black(row, p)), Colors::Black);
        }
    }
}

TEST(KeyPlacement, KeysSitOnTheirBordersAndLabelsScaleWithTheKey) {
    const KeyGeometry keys = KeyGeometry::fit(QSizeF(400, 1000), true);
    const float a = keys.whiteWidth();
    const float c = a * 0.7f;
    for (int r = 0; r < KeyDesign::RowCount; ++r) {
        for (int p = 0; p < KeyDesign::WhitePerRow; ++p) {
            const QRectF key = keys.keyBounds(r * 12 + KeyDesign::WhiteSemitones[std::size_t(p)]);
            EXPECT_FLOAT_EQ(float(key.x()), float(p) * a);
            EXPECT_EQ(key.y(), 5);
        }
        for (int p = 0; p < KeyDesign::BlackPerRow; ++p) {
            const int keyId = r * 12 + KeyDesign::BlackSemitones[std::size_t(p)];
            const QRectF key = keys.keyBounds(keyId);
            EXPECT_FLOAT_EQ(float(key.x()), float(KeyDesign::BlackFactors[std::size_t(p)]) * a - c / 2)
                << KeyDesign::KeyNames[std::size_t(keyId)];
            EXPECT_EQ(key.y(), 5);
        }
    }
    EXPECT_EQ(keys.labelPosition(), QPointF(5, 7));
    EXPECT_FLOAT_EQ(keys.labelScale(), a / 60);
}

TEST(WindowArrangement, PortraitStacksTheRowsHighestOctaveOnTop) {
    const Arranged layout = arrange(500, 900);
    const Arrangement& arr = layout.arrangement;
    ASSERT_FALSE(arr.landscape());
    const float a = layout.keys.whiteWidth(), b = layout.keys.whiteHeight();
    const double row = double(b) + 10;
    const double pw = 490;  // 5 margin each side

    EXPECT_EQ(arr.bounds("tcMain"), QRectF(5, 5, 490, 890));
    EXPECT_EQ(arr.bounds("loConnect"), QRectF(0, 0, pw, 300));  // a third of the window
    EXPECT_EQ(arr.bounds("spltDevices").top(), 300);
    EXPECT_EQ(arr.bounds("loLog").bottom(), 900 - 10 - 32);

    // Toolbar across the top, commands from the left, tempo group at the right end.
    EXPECT_EQ(arr.bounds("tlbarPiano"), QRectF(0, 0, pw, 36));
    const char* commands[] = {"sbRecord", "sbPlayMusic", "sbClear", "sbLoadMtf", "sbSaveMtf", "sbSend"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(arr.bounds(commands[i]), QRectF(36.0 * i, 0, 36, 36));
    EXPECT_EQ(arr.bounds("loTlbarRight"), QRectF(pw - 118, 0, 118, 36));
    EXPECT_EQ(arr.bounds("rbSlow").x(), 0);
    EXPECT_EQ(arr.bounds("rbNormal").x(), 36);
    EXPECT_EQ(arr.bounds("rbFast").x(), 72);
    EXPECT_EQ(arr.bounds("prsbarPlay"), QRectF(0, 36, pw, 15));

    // Key area below; pairs and rows each a key plus 10 high, loPiano4 at the very top.
    const QRectF keys = arr.bounds("loPianos");
    EXPECT_EQ(keys, QRectF(0, 51, pw, 900 - 42 - 51));
    EXPECT_EQ(arr.bounds("loPiano34"), QRectF(0, 0, pw, 2 * row));
    EXPECT_EQ(arr.bounds("loPiano12"), QRectF(0, 2 * row, pw, 2 * row));
    EXPECT_EQ(arr.bounds("loPiano4"), QRectF(0, 0, pw, row));
    EXPECT_EQ(arr.bounds("loPiano3"), QRectF(0, row, pw, row));
    EXPECT_EQ(arr.bounds("loPiano2"), QRectF(0, 0, pw, row));
    EXPECT_EQ(arr.bounds("loPiano1"), QRectF(0, row, pw, row));
    // The keys fit the area they were sized for.
    EXPECT_LE(7 * a, keys.width());
    EXPECT_LE(4 * row, keys.height());
}

TEST(WindowArrangement, LandscapePutsTwoOctavesSideBySide) {
    const Arranged layout = arrange(1200, 700);
    const Arrangement& arr = layout.arrangement;
    ASSERT_TRUE(arr.landscape());
    const float a = layout.keys.whiteWidth(), b = layout.keys.whiteHeight();
    const double row = double(b) + 10, rowWidth = 7 * double(a) + 10;
    const double pw = 1190, ph = 700 - 42;

    EXPECT_EQ(arr.bounds("loConnect"), QRectF(0, 0, 400, ph));  // a third of the window
    EXPECT_EQ(arr.bounds("spltDevices").left(), 400);
    EXPECT_EQ(arr.bounds("loLog").right(), pw);

    // Toolbar along the right edge, commands from the top, tempo group at the bottom with
    // S lowest; the progress bar upright on its left.
    EXPECT_EQ(arr.bounds("tlbarPiano"), QRectF(pw - 36, 0, 36, ph));
    const char* commands[] = {"sbRecord", "sbPlayMusic", "sbClear", "sbLoadMtf", "sbSaveMtf", "sbSend"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(arr.bounds(commands[i]), QRectF(0, 36.0 * i, 36, 36));
    EXPECT_EQ(arr.bounds("loTlbarRight"), QRectF(0, ph - 118, 36, 118));
    EXPECT_EQ(arr.bounds("rbSlow").bottom(), 118);
    EXPECT_EQ(arr.bounds("rbNormal").bottom(), 118 - 36);
    EXPECT_EQ(arr.bounds("rbFast").bottom(), 118 - 72);
    EXPECT_EQ(arr.bounds("prsbarPlay"), QRectF(pw - 51, 0, 15, ph));

    const QRectF keys = arr.bounds("loPianos");
    EXPECT_EQ(keys, QRectF(0, 0, pw - 51, ph));
    EXPECT_EQ(arr.bounds("loPiano34"), QRectF(0, 0, keys.width(), row));
    EXPECT_EQ(arr.bounds("loPiano12"), QRectF(0, row, keys.width(), row));
    EXPECT_EQ(arr.bounds("loPiano3"), QRectF(0, 0, rowWidth, row));
    EXPECT_EQ(arr.bounds("loPiano4"), QRectF(rowWidth, 0, rowWidth, row));
    EXPECT_EQ(arr.bounds("loPiano1"), QRectF(0, 0, rowWidth, row));
    EXPECT_EQ(arr.bounds("loPiano2"), QRectF(rowWidth, 0, rowWidth, row));
    EXPECT_LE(2 * rowWidth, keys.width() + 0.001);
    EXPECT_LE(2 * row, keys.height());
}

TEST(WindowArrangement, SquareWindowIsLandscape) {
    const Arranged square = arrange(800, 800);
    EXPECT_TRUE(square.arrangement.landscape());
    // Landscape keys for the 739 x 758 area: bound by its width, (739 - 60) / 14.
    EXPECT_FLOAT_EQ(square.keys.whiteWidth(), 48.5f);
    EXPECT_FALSE(arrange(799, 800).arrangement.landscape());
}

// Turning the window between portrait and landscape sizes the keys for the new shape: the
// rows fit the key area of the arrangement they are placed in.
TEST(WindowArrangement, KeysFitTheAreaOfEitherShape) {
    const struct { int w, h; } sizes[] = {{422, 652}, {1280, 800}, {600, 1000}, {1280, 800}};
    for (const auto& s : sizes) {
        const Arranged layout = arrange(s.w, s.h);
        const QRectF keys = layout.arrangement.bounds("loPianos");
        const float a = layout.keys.whiteWidth(), b = layout.keys.whiteHeight();
        if (layout.arrangement.landscape()) {
            EXPECT_LE(2 * (7 * a + 10), keys.width() + 0.001) << s.w << "x" << s.h;
            EXPECT_LE(2 * (b + 10), keys.height() + 0.001) << s.w << "x" << s.h;
        } else {
            EXPECT_LE(7 * a + 20, keys.width() + 0.001) << s.w << "x" << s.h;
            EXPECT_LE(4 * (b + 10), keys.height() + 0.001) << s.w << "x" << s.h;
        }
    }
}

// From the least window size up, in every shape, no control lies over another: the
// commands and the tempo group share the toolbar, the toolbar, progress bar and keys
// share the page, and the keys stay inside the key area. Below it (a window manager may
// still try), the tempo group gives way to the commands rather than covering them.
TEST(WindowArrangement, NothingOverlapsFromTheLeastWindowSizeUp) {
    const QSize least = WindowLayout::MinimumWindowSize();
    const QSize sizes[] = {least,        {least.width() + 1, least.height() + 1}, {least.width(), 2000},
                           {2000, least.height()}, {1200, 376}, {500, 450}, {600, 900}, {800, 600},
                           {960, 540},   {1280, 800}, {1920, 1080}, {422, 652}};
    auto disjoint = [](const QRectF& p, const QRectF& q) { return !p.intersects(q); };
    auto inside = [](const QRectF& inner, QSizeF outer) {
        return inner.left() >= -0.001 && inner.top() >= -0.001 && inner.right() <= outer.width() + 0.001 &&
               inner.bottom() <= outer.height() + 0.001;
    };
    for (const QSize s : sizes) {
        SCOPED_TRACE(std::to_string(s.width()) + "x" + std::to_string(s.height()));
        ASSERT_GE(s.width(), least.width());
        ASSERT_GE(s.height(), least.height());
        const Arranged layout = arrange(s.width(), s.height());
        const Arrangement& at = layout.arrangement;
        const QSizeF page = WindowLayout::PageSize(s.width(), s.height());

        std::vector<QRectF> toolbar;
        for (const char* name : WindowLayout::CommandButtons) toolbar.push_back(at.bounds(name));
        toolbar.push_back(at.bounds("loTlbarRight"));
        for (std::size_t i = 0; i < toolbar.size(); ++i) {
            EXPECT_TRUE(inside(toolbar[i], at.bounds("tlbarPiano").size())) << i;
            for (std::size_t j = i + 1; j < toolbar.size(); ++j) EXPECT_TRUE(disjoint(toolbar[i], toolbar[j])) << i << " " << j;
        }
        for (const char* name : WindowLayout::TempoButtons)
            EXPECT_TRUE(inside(at.bounds(name), at.bounds("loTlbarRight").size())) << name;

        const QRectF parts[] = {at.bounds("tlbarPiano"), at.bounds("prsbarPlay"), at.bounds("loPianos")};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(inside(parts[i], page)) << i;
            for (std::size_t j = i + 1; j < 3; ++j) EXPECT_TRUE(disjoint(parts[i], parts[j])) << i << " " << j;
        }
        const QRectF connection[] = {at.bounds("loConnect"), at.bounds("spltDevices"), at.bounds("loLog")};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(inside(connection[i], page)) << i;
            for (std::size_t j = i + 1; j < 3; ++j) EXPECT_TRUE(disjoint(connection[i], connection[j])) << i << " " << j;
        }

        // Every key inside its row, every row inside the key area.
        const QSizeF keyArea = at.bounds("loPianos").size();
        for (const char* row : KeyDesign::RowNames) {
            const QRectF r = at.bounds(row);
            EXPECT_LE(r.width(), keyArea.width() + 0.001) << row;
            for (int k = 0; k < KeyDesign::KeysPerRow; ++k)
                EXPECT_TRUE(inside(layout.keys.keyBounds(k), r.size())) << row << " key " << k;
        }
        for (const char* pair : {"loPiano34", "loPiano12"}) EXPECT_TRUE(inside(at.bounds(pair), keyArea)) << pair;
    }

    // 1200 x 330: the strip is too short for commands and tempo group; the group moves down
    // past the commands instead of lying over Save and Send.
    const Arranged tooShort = arrange(1200, 330);
    const QRectF group = tooShort.arrangement.bounds("loTlbarRight");
    EXPECT_GE(group.top(), tooShort.arrangement.bounds("sbSend").bottom());
}
