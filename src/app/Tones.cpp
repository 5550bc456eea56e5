// The tone list and recording: appending and clearing tones, the conversion of measured
// milliseconds to duration counts, the recording step of Play_Sound, the record toggle
// and the clear command with its question.
#include <cmath>
#include <limits>

#include "app/MainForm.h"
#include "core/text/MessageFormat.h"

namespace {

// The record button's pictures in the toolbar image list.
constexpr int RecordPicture = 11;
constexpr int RecordingPicture = 12;

}  // namespace

void TMainForm::Append_MusicTone(ToneList* list, std::uint8_t key, std::uint8_t duration) {
    if (!list) return;
    list->push_back(Tone{key, duration});
}

void TMainForm::Clear_TMusicTones(ToneList* list) {
    Stop_Play();
    if (list) list->clear();
}

std::uint8_t TMainForm::MSec_To_ToneDuration(std::int32_t ms) const {
    // One count lasts 2.5 x FActTempo ms. Computed in this order in double precision so
    // that recordings convert the same way on every machine.
    const double x = double(ms) / 125.0 * 50.0 / double(FActTempo);
    // A count never is 0, and an interval longer than 255 counts (a long pause, or the
    // first key measured from tick 0) is held at the longest count the tone can carry.
    // The comparisons are written so that NaN (no tempo yet, 0 ms) also ends at 1.
    if (!(x >= 0.5)) return 1;
    if (x >= 255) return 255;
    // nearbyint in the default rounding mode: a half goes to the even neighbour.
    const double r = std::nearbyint(x);
    return r < 1 ? 1 : std::uint8_t(r);
}

void TMainForm::Record_MusicTone(int keyId, int aDurationMsec) {
    if (!FMusicTones) return;
    if (!FMusicTones->empty()) {
        // The earlier tone lasts until this key press: its note plus any pause after it.
        // Unsigned, so a wrap of the tick count costs nothing; an interval beyond the
        // signed range (some 25 days) is still a long one, not a negative one.
        const std::uint32_t elapsed = FPlatform.tickCount() - FLastPlayTime;
        const std::int32_t ms = elapsed > std::uint32_t(std::numeric_limits<std::int32_t>::max())
                                    ? std::numeric_limits<std::int32_t>::max()
                                    : std::int32_t(elapsed);
        FMusicTones->back().setDuration(MSec_To_ToneDuration(ms));
    }
    Append_MusicTone(FMusicTones.get(), std::uint8_t((keyId + 14) % 256),
                     MSec_To_ToneDuration(aDurationMsec));
    FLastPlayTime = FPlatform.tickCount();
}

void TMainForm::SetDoRecording(bool Value) {
    Stop_Play();
    FDoRecording = Value;
    if (Value) {
        // Recording is already on while the question is up: declining keeps the tones and
        // the new ones are appended after them.
        sbClearClick();
        FView.setButtonIcon(QStringLiteral("sbRecord"), RecordingPicture);
    } else {
        FView.setButtonIcon(QStringLiteral("sbRecord"), RecordPicture);
    }
}

void TMainForm::sbRecordClick() { SetDoRecording(!DoRecording()); }

void TMainForm::sbClearClick() {
    if (!FMusicTones || FMusicTones->empty()) return;
    const QString question =
        formatMessage(QStringLiteral("Clear Current [%d] Tone Data?"),
                      {static_cast<long long>(FMusicTones->size())});
    FPlatform.showConfirmDialog(question, [this] { Clear_TMusicTones(FMusicTones.get()); }, nullptr);
}
