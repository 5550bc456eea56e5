// The Send button: the tone list goes to the device as start, tone and end lines.
#include "app/MainForm.h"
#include "app/ToneTransfer.h"
#include "core/text/Format.h"

namespace {

constexpr int kSentToastMSec = 2000;

// The transfer over this window's line sender and pauses.
ToneTransfer transferOf(TMainForm& form) {
    return ToneTransfer([&form](const QString& line) { return form.SendLine(line); },
                        [&form](std::uint32_t ms) { form.platform().sleep(ms); });
}

}  // namespace

void TMainForm::sbSendClick() {
    if (!FMusicTones || FMusicTones->empty()) return;
    const std::uint32_t t0 = FPlatform.tickCount();
    SendTones();
    // The tick wraps after 49 days; the unsigned difference stays right across it.
    const std::uint32_t elapsed = FPlatform.tickCount() - t0;
    FPlatform.toast(Format(QStringLiteral("Music sent successfully [%d] (%d msec)."),
                           {(long long)FMusicTones->size(), (long long)elapsed}),
                    kSentToastMSec);
}

void TMainForm::SendTones() {
    if (!FMusicTones) return;
    transferOf(*this).SendTones(*FMusicTones);
}

void TMainForm::SendToneChunk(int first, int last, int& sentCount) {
    if (!FMusicTones) return;
    transferOf(*this).SendToneChunk(*FMusicTones, first, last, sentCount);
}

QString TMainForm::BytesToText(const std::uint8_t* bytes, int count) {
    return ToneTransfer::BytesToText(bytes, count);
}
