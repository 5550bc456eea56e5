// The key arrays, the key metrics and where both arrangements put the keys and containers.
#include <cmath>

#include "PianoFixture.h"
#include "core/keyboard/KeyDesign.h"

namespace {
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

struct MetricCase {
    const char* what;
    int clientW, clientH;  // decides portrait or landscape
    float W, H;            // the key area
    double a, b, c, d;
};
void PrintTo(const MetricCase& m, std::ostream* os) { *os << m.what; }
}  // namespace

class KeyMetrics : public Piano, public ::testing::WithParamInterface<MetricCase> {};

TEST_P(KeyMetrics, FollowTheKeyAreaInSinglePrecision) {
    const MetricCase& m = GetParam();
    form.Init_KeyButtons();
    form.FClientWidth = m.clientW;
    form.FClientHeight = m.clientH;
    form.FKeyAreaWidth = m.W;
    form.FKeyAreaHeight = m.H;
    float a = 0, b = 0;
    form.Resize_Keys(a, b);
    EXPECT_EQ(Round3(a), m.a);
    EXPECT_EQ(Round3(b), m.b);
    // Every white key gets a x b, every black key c x d, also in the window.
    for (int k = 0; k < 48; ++k) {
        const TKeyButton& key = *form.FKeyButtons[std::size_t(k)];
        EXPECT_EQ(Round3(key.Width), key.IsBlack ? m.c : m.a) << key.Name.toStdString();
        EXPECT_EQ(Round3(key.Height), key.IsBlack ? m.d : m.b) << key.Name.toStdString();
        EXPECT_EQ(view.keyBounds[std::size_t(k)].w, key.Width);
        EXPECT_EQ(view.keyBounds[std::size_t(k)].h, key.Height);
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

TEST_F(Piano, KeyArraysReachEveryKeyByItsIdAndName) {
    form.Init_KeyButtons();
    for (int i = 0; i < 48; ++i) {
        ASSERT_NE(form.FKeyButtons[std::size_t(i)], nullptr);
        EXPECT_EQ(form.FKeyButtons[std::size_t(i)]->Tag, i);
        EXPECT_EQ(form.FKeyButtons[std::size_t(i)]->Name, KeyDesign::KeyNames[std::size_t(i)]);
    }
    EXPECT_EQ(form.FKeyButtons[12]->Name, "btnDo3");
    EXPECT_EQ(form.FKeyButtons[13]->Name, "btnDo3s");
    EXPECT_EQ(form.FKeyButtons[47]->Name, "btnSi5");
    // Rows by array position: white Do..Si, black Do#..La#, and the labels.
    EXPECT_EQ(form.FWhiteButtons[1][5]->Name, "btnLa3");
    EXPECT_EQ(form.FBlackButtons[2][3]->Name, "btnSo4s");
    EXPECT_EQ(form.FBlackButtons[3][4]->Name, "btnLa5s");
    EXPECT_EQ(form.FWhiteButtons[0][6]->Tag, 11);
    EXPECT_EQ(form.FDoLabels[3]->Name, "lblDo5");
    EXPECT_EQ(form.FDoLabels[3]->Text, "1**");
    for (auto& row : form.FBlackButtons)
        for (TKeyButton* key : row) EXPECT_TRUE(key->IsBlack && key->Color == Colors::Black);
    for (auto& row : form.FWhiteButtons)
        for (TKeyButton* key : row) EXPECT_TRUE(!key->IsBlack && key->Color == Colors::White);
}

TEST_F(Piano, KeysSitOnTheirBordersAndLabelsScaleWithTheKey) {
    form.Init_KeyButtons();
    form.FKeyAreaWidth = 400;
    form.FKeyAreaHeight = 1000;
    form.FClientWidth = 410;
    form.FClientHeight = 1100;
    float a = 0, b = 0;
    form.Resize_Keys(a, b);
    const float c = a * 0.7f;
    const int factors[5] = {1, 2, 4, 5, 6};
    for (int r = 0; r < 4; ++r) {
        for (int p = 0; p < 7; ++p) {
            EXPECT_FLOAT_EQ(form.FWhiteButtons[r][p]->X, float(p) * a);
            EXPECT_EQ(form.FWhiteButtons[r][p]->Y, 5);
        }
        for (int p = 0; p < 5; ++p) {
            const TKeyButton& key = *form.FBlackButtons[r][p];
            EXPECT_FLOAT_EQ(key.X, float(factors[p]) * a - c / 2) << key.Name.toStdString();
            EXPECT_EQ(key.Y, 5);
            const auto& seen = view.keyBounds[std::size_t(key.Tag)];
            EXPECT_EQ(seen.x, key.X);
            EXPECT_EQ(seen.y, 5);
        }
        EXPECT_EQ(view.labels[std::size_t(r)].x, 5);
        EXPECT_EQ(view.labels[std::size_t(r)].y, 7);
        EXPECT_FLOAT_EQ(view.labels[std::size_t(r)].scale, a / 60);
    }
}

TEST_F(Piano, PortraitStacksTheRowsHighestOctaveOnTop) {
    start();
    form.FormResize(500, 900);
    const TArrangement& arr = view.arrangement;
    ASSERT_FALSE(arr.Landscape);
    const float a = form.FKeyButtons[0]->Width, b = form.FKeyButtons[0]->Height;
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

TEST_F(Piano, LandscapePutsTwoOctavesSideBySide) {
    start();
    form.FormResize(1200, 700);
    const TArrangement& arr = view.arrangement;
    ASSERT_TRUE(arr.Landscape);
    const float a = form.FKeyButtons[0]->Width, b = form.FKeyButtons[0]->Height;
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

TEST_F(Piano, SquareWindowIsLandscape) {
    start();
    form.FormResize(800, 800);
    EXPECT_TRUE(view.arrangement.Landscape);
    // Landscape keys for the 739 x 758 area: bound by its width, (739 - 60) / 14.
    EXPECT_FLOAT_EQ(form.FKeyButtons[0]->Width, 48.5f);
    form.FormResize(799, 800);
    EXPECT_FALSE(view.arrangement.Landscape);
}

// Turning the window between portrait and landscape sizes the keys for the new shape at
// once: the rows fit the key area without waiting for another resize.
TEST_F(Piano, TurningTheWindowFitsTheKeysAtOnce) {
    start();  // the design size, portrait
    struct Size { int w, h; } sizes[] = {{1280, 800}, {600, 1000}, {1280, 800}};
    for (const Size& s : sizes) {
        form.FormResize(s.w, s.h);
        const TArrangement& arr = view.arrangement;
        const QRectF keys = arr.bounds("loPianos");
        const float a = form.FKeyButtons[0]->Width, b = form.FKeyButtons[0]->Height;
        if (arr.Landscape) {
            EXPECT_LE(2 * (7 * a + 10), keys.width() + 0.001) << s.w << "x" << s.h;
            EXPECT_LE(2 * (b + 10), keys.height() + 0.001) << s.w << "x" << s.h;
        } else {
            EXPECT_LE(7 * a + 20, keys.width() + 0.001) << s.w << "x" << s.h;
            EXPECT_LE(4 * (b + 10), keys.height() + 0.001) << s.w << "x" << s.h;
        }
    }
}
