// Start-up, shut-down and the window events of the controller.
#include "app/MainForm.h"

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/KeyDesign.h"
#include "core/text/PathText.h"

namespace {
// The tempo factor of "N", the radio button checked in the design.
constexpr std::uint8_t kNormalTempo = 25;
// The tone timer as designed: disabled, 200 ms.
constexpr std::uint32_t kToneTimerDesignMs = 200;
}  // namespace

TMainForm::TMainForm(View& view, Platform& platform) : FView(view), FPlatform(platform) {
    // The window's controls as designed: every key with its name, its key id as tag and
    // its base colour; the octave labels with their texts.
    for (int i = 0; i < KeyDesign::KeyCount; ++i) {
        TKeyButton& key = FKeyControls[std::size_t(i)];
        key.Name = QString::fromLatin1(KeyDesign::KeyNames[std::size_t(i)]);
        key.Tag = i;
        key.IsBlack = KeyDesign::IsBlack(i);
        key.Color = key.IsBlack ? Colors::Black : Colors::White;
    }
    for (int r = 0; r < KeyDesign::RowCount; ++r) {
        TDoLabel& label = FLabelControls[std::size_t(r)];
        label.Name = QString::fromLatin1(KeyDesign::LabelNames[std::size_t(r)]);
        label.Text = QString::fromLatin1(KeyDesign::LabelTexts[std::size_t(r)]);
        label.X = KeyDesign::LabelX;
        label.Y = KeyDesign::LabelY;
    }
    TimerTone = FPlatform.createTimer([this] { TimerToneTimer(); });
    TimerTone->setInterval(kToneTimerDesignMs);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    Init_Parameters();
    Create_Objects();
    Init_NotePlayer();
    Init_Controls();

    // The Program page, unless the device link finds a serial port when it starts: the
    // window then opens on the Connection page with the first port selected.
    FView.selectPage(1);
}

void TMainForm::Init_Parameters() {
    Init_KeyButtons();
    FActTempo = kNormalTempo;
    FActKeyIndex = -1;
    FPriKeyIndex = -1;
    FLastImportFile = PathText::withTrailingDelimiter(FPlatform.documentsFolder()) + QStringLiteral("fn");
}

void TMainForm::Create_Objects() {
    FMediaPlayer = FPlatform.createMediaPlayer();
    FMusicTones = std::make_unique<ToneList>();
}

void TMainForm::Init_Controls() {
    // Fit the keys to the key area of the window as it is now (the design size until the
    // first resize arrives).
    const QSizeF area = WindowLayout::KeyAreaSize(
        FClientWidth, FClientHeight, WindowLayout::IsLandscape(FClientWidth, FClientHeight));
    FKeyAreaWidth = float(area.width());
    FKeyAreaHeight = float(area.height());
    float a = 0, b = 0;
    Resize_Keys(a, b);
    FView.selectPage(0);
    FView.setControlVisible(QStringLiteral("mmDebug"), false);
    FView.setControlVisible(QStringLiteral("spltDbg"), false);
}

void TMainForm::FormCloseQuery(bool& CanClose) {
    // Straight to the fields, not through the recording setter: the record icon stays as
    // it is. A running playback sees the cleared flag after its current tone. CanClose is
    // left as it came: closing is never refused.
    (void)CanClose;
    FDoRecording = false;
    FDoReplayMusic = false;
}

void TMainForm::FormDestroy() { Free_Objects(); }

void TMainForm::Free_Objects() {
    // Silence the note while the player still exists; this also gives the key its colour.
    Stop_Play();
    if (FMediaPlayer) {
        FMediaPlayer->clear();
        FMediaPlayer.reset();
    }
    Clear_TMusicTones(FMusicTones.get());
    FMusicTones.reset();
}

void TMainForm::FormResize(int width, int height) {
    FClientWidth = width;
    FClientHeight = height;
    Arrange_Layout();
}

void TMainForm::FormKeyUp(QChar KeyChar, bool ctrl) { KeyChar_PlaySound(KeyChar, ctrl); }
