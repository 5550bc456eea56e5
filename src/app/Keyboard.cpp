// The 48 keys: the arrays that reach them, their metrics and their placement, and the
// arrangement of both pages on every resize.
#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyDesign.h"
#include "app/MainForm.h"

namespace {
// Keys sit 5 below the top of their row.
constexpr float kKeyTop = 5;
// A label sits 5 in from its Do key and is drawn at scale 1 on a 60-wide key.
constexpr float kLabelInset = 5;
constexpr float kLabelUnitKey = 60;
}  // namespace

void TMainForm::Init_KeyButtons() {
    auto byName = [this](int keyId) -> TKeyButton* {
        const QString name = QString::fromLatin1(KeyDesign::KeyNames[std::size_t(keyId)]);
        for (TKeyButton& key : FKeyControls)
            if (key.Name == name) return &key;
        return nullptr;
    };
    for (std::size_t r = 0; r < std::size_t(KeyDesign::RowCount); ++r) {
        const int first = int(r) * KeyDesign::KeysPerRow;
        for (std::size_t p = 0; p < FWhiteButtons[r].size(); ++p)
            FWhiteButtons[r][p] = byName(first + KeyDesign::WhiteSemitones[p]);
        for (std::size_t p = 0; p < FBlackButtons[r].size(); ++p)
            FBlackButtons[r][p] = byName(first + KeyDesign::BlackSemitones[p]);
        FDoLabels[r] = &FLabelControls[r];
    }
    // Every key by its tag: white keys first, row by row, then black keys.
    for (int i = 0; i < KeyDesign::KeyCount; ++i) {
        TKeyButton* found = nullptr;
        for (auto& row : FWhiteButtons)
            for (TKeyButton* key : row)
                if (!found && key && key->Tag == i) found = key;
        for (auto& row : FBlackButtons)
            for (TKeyButton* key : row)
                if (!found && key && key->Tag == i) found = key;
        FKeyButtons[std::size_t(i)] = found;
    }
}

// Every step is computed in single precision, as the key sizes always were: the figures
// must come out the same to the last digit.
void TMainForm::Resize_Keys(float& a, float& b) {
    const float W = FKeyAreaWidth;
    const float H = FKeyAreaHeight;
    if (FClientWidth < FClientHeight) {
        // Portrait: four rows of seven white keys, as wide as the area allows.
        a = (W - 20.0f) / 7.0f;
        if (a < 50.0f) a = 50.0f;
        b = a / 0.4f;
        const float areaRatio = W / H;
        const float keysRatio = (7.0f * a + 40.0f) / (4.0f * b + 40.0f);
        if (areaRatio > keysRatio) {
            b = (H - 40.0f) / 4.0f;
            a = b * 0.4f;
        }
    } else {
        // Landscape: two strips of fourteen white keys, as high as the area allows.
        b = (H - 40.0f) / 2.0f;
        if (b < 100.0f) b = 100.0f;
        a = b * 0.4f;
        const float keysRatio = (14.0f * a + 40.0f) / (2.0f * b + 40.0f);
        const float areaRatio = W / H;
        if (keysRatio > areaRatio) {
            a = (W - 60.0f) / 14.0f;
            b = a / 0.4f;
        }
    }
    const float c = a * 0.7f;
    const float d = b * 0.5f;
    Arrange_WhiteKeys(a, b);
    Arrange_BlackKeys(a, c, d);
}

void TMainForm::Arrange_WhiteKeys(float a, float b) {
    for (std::size_t r = 0; r < FWhiteButtons.size(); ++r) {
        Arrange_WhiteRow(FWhiteButtons[r], a, b);
        TDoLabel* label = FDoLabels[r];
        const TKeyButton* first = FWhiteButtons[r][0];
        if (!label || !first) continue;
        label->X = first->X + kLabelInset;
        label->Scale = first->Width / kLabelUnitKey;
        FView.setLabelPlacement(int(r), label->X, label->Y, label->Scale);
    }
}

void TMainForm::Arrange_WhiteRow(std::array<TKeyButton*, 7>& row, float a, float b) {
    float x = 0;
    for (TKeyButton* key : row) {
        if (!key) continue;
        key->X = x;
        x = x + a;
        key->Y = kKeyTop;
        key->Width = a;
        key->Height = b;
        FView.setKeyBounds(key->Tag, key->X, key->Y, key->Width, key->Height);
    }
}

void TMainForm::Arrange_BlackKeys(float a, float c, float d) {
    for (auto& row : FBlackButtons) Arrange_BlackRow(row, a, c, d);
}

void TMainForm::Arrange_BlackRow(std::array<TKeyButton*, 5>& row, float a, float c, float d) {
    for (std::size_t p = 0; p < row.size(); ++p) {
        TKeyButton* key = row[p];
        if (!key) continue;
        key->X = float(KeyDesign::BlackFactors[p]) * a - c / 2.0f;
        key->Y = kKeyTop;
        key->Width = c;
        key->Height = d;
        FView.setKeyBounds(key->Tag, key->X, key->Y, key->Width, key->Height);
    }
}

void TMainForm::Arrange_Layout() {
    const bool landscape = WindowLayout::IsLandscape(FClientWidth, FClientHeight);
    // The keys are fitted to the key area of the arrangement being made. (Fitting them to
    // the area of the previous arrangement would size them for the wrong shape whenever
    // the window turns between portrait and landscape, and they would overflow until the
    // next resize.)
    const QSizeF area = WindowLayout::KeyAreaSize(FClientWidth, FClientHeight, landscape);
    FKeyAreaWidth = float(area.width());
    FKeyAreaHeight = float(area.height());
    float a = 0, b = 0;
    Resize_Keys(a, b);
    FView.applyArrangement(WindowLayout::Arrange(FClientWidth, FClientHeight, landscape, a, b));
}

void TMainForm::SetKeyColor(TKeyButton* key, TAlphaColor color) {
    if (!key) return;
    key->Color = color;
    FView.setKeyColor(key->Tag, color);
}
