// Playback of the tone list: the tempo buttons, the play button, the run on the UI thread
// with its progress bar, one tone and the wait that keeps the window alive.
#include <algorithm>

#include "app/MainForm.h"

namespace {
// Longest time the UI thread sleeps without looking at its events.
constexpr std::uint32_t WaitSliceMSec = 30;
// A tone that begins later than this after it was due means the run was held up, not
// merely delayed: the schedule starts afresh rather than catching up.
constexpr std::uint32_t HeldUpMSec = 250;
// Tone KeyIds that name one of the 48 keys (key id + 14).
constexpr int FirstKeyId = 14;
constexpr int KeyCount = 48;
}  // namespace

void TMainForm::rbSlowChange(int tag) {
    switch (tag) {
        case 0: FActTempo = 50; break;
        case 1: FActTempo = 25; break;
        case 2: FActTempo = 10; break;
        default: break;
    }
}

void TMainForm::sbPlayMusicClick() {
    FDoReplayMusic = !FDoReplayMusic;
    if (!FDoReplayMusic) return;  // a stop request: the run ends after its current tone
    // Off and on again while a run is waiting out a tone (or about to begin): the run in
    // progress sees the flag set again and simply carries on; a second run on top of it
    // would play the list twice over, interleaved.
    if (FPlayRunPending || FPlayRunning) return;
    Play_TMusicTones_Thread();
}

void TMainForm::Play_TMusicTones_Thread() {
    FOnRunThread = true;
    FPlayRunPending = true;
    // The list is taken when the run begins on the UI thread, not now.
    FPlatform.startUiTask([this] {
        FPlayRunPending = false;
        Play_TMusicTones(FMusicTones.get());
    });
}

void TMainForm::Play_TMusicTones(ToneList* list) {
    // The waits process events, so a run could be asked for from inside another's wait.
    if (FPlayRunning) return;
    FPlayRunning = true;
    struct RunEnd {
        bool& running;
        ~RunEnd() { running = false; }
    } runEnd{FPlayRunning};

    FView.setProgress(0);
    SetDoRecording(false);
    if (!list) {
        FDoReplayMusic = false;  // every end of a run leaves the flag clear
        return;
    }
    Stop_Play();
    FDoReplayMusic = true;
    FToneDue = FPlatform.tickCount();  // the first tone is due now
    // The list may be cleared, reloaded or extended during a tone's wait: its count is read
    // anew around every tone, and a tone is copied before it is played.
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Tone tone = (*list)[i];
        Play_MusicTone(tone.keyId(), tone.duration());
        const std::size_t count = list->size();
        if (i < count) FView.setProgress(double(i) / double(count) * 100.0);
        if (!FDoReplayMusic) return;  // stopped: the bar keeps its value
    }
    FDoReplayMusic = false;
    FView.setProgress(0);
}

void TMainForm::Play_MusicTone(std::uint8_t key, std::uint8_t duration) {
    const int n = int(key) - FirstKeyId;
    const std::uint32_t ms = std::uint32_t(duration) * 125u * FActTempo / 50u;
    TKeyButton* button = n >= 0 && n < KeyCount ? FKeyButtons[std::size_t(n)] : nullptr;
    if (!button) {
        // A KeyId that names no key (files may hold 0..89): the tone keeps its place in
        // time as a rest and touches no key and no part of the recording.
        Delay_MSec(Tone_Wait(ms));
        return;
    }
    const TAlphaColor before = button->Color;
    Play_Sound(n, int(ms));
    Delay_MSec(Tone_Wait(ms));
    SetKeyColor(button, before);
}

std::uint32_t TMainForm::Tone_Wait(std::uint32_t ms) {
    const std::uint32_t now = FPlatform.tickCount();
    // A tone is due to end its length after the one before it was due to end. Restoring a
    // colour, moving the progress bar, requesting the next note and the machine's own
    // hiccups make each tone begin a little late; left alone, that adds up to tenths of a
    // second over a piece. So the lateness is made up from the following waits, though
    // never more than half a tone at a time, so that short tones are not swallowed in a
    // rush. A run held up for longer (by a dialog, say) starts a new schedule from now.
    const std::uint32_t late = now - FToneDue;
    if (!FPlayRunning || late > HeldUpMSec) {
        FToneDue = now + ms;
        return ms;
    }
    FToneDue += ms;
    return ms - std::min(late, ms / 2);
}

void TMainForm::Delay_MSec(std::uint32_t ms) {
    const std::uint32_t start = FPlatform.tickCount();
    for (;;) {
        if (FPlatform.tickCount() - start >= ms) return;
        FPlatform.processEvents();
        // Events may have taken a while: wait only what is left, at most one slice, so
        // the wait ends on time instead of up to a slice late. Events that come in
        // meanwhile (the note start handed over by its task above all) run at once
        // where the platform can wait on them.
        const std::uint32_t elapsed = FPlatform.tickCount() - start;
        if (elapsed >= ms) return;
        FPlatform.waitForEvents(std::min(WaitSliceMSec, ms - elapsed));
    }
}
