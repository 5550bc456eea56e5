#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "app/Platform.h"
#include "app/ports/Timer.h"
#include "core/keyboard/Types.h"

// The window a toast is drawn in, as the toast's logic drives it. The Qt toast window
// implements it; all calls come on the UI thread.
class ToastWindow {
public:
    virtual ~ToastWindow() = default;
    virtual bool isShown() const = 0;
    // Shows a hidden window in front of the others.
    virtual void showWindow() = 0;
    // Raises a window that is already shown.
    virtual void bringToFront() = 0;
    virtual void hideWindow() = 0;
    virtual void setFillColor(TAlphaColor color) = 0;
    virtual void setMessage(const QString& text) = 0;
};

// The one toast of the program: shows a short text, fades its background on every timer
// tick and hides itself at the first tick at which the display time has passed, so a
// toast stays up for its time rounded up to the 300 ms tick (500 ms shows for 600 ms).
// A toast asked for while another is up takes over the text and the time but keeps the
// earlier start. The fade is never undone: each toast starts where the last one stopped.
class TFmxToastForm {
public:
    static constexpr TAlphaColor InitialFill = 0xBE000000;  // black at alpha 190
    static constexpr std::uint32_t TickMSec = 300;
    static constexpr int FadeStep = 10;
    static constexpr int LowestAlpha = 50;

    TFmxToastForm(Platform& platform, ToastWindow& window);
    TFmxToastForm(const TFmxToastForm&) = delete;
    TFmxToastForm& operator=(const TFmxToastForm&) = delete;

    // UI thread: sets the text and time and shows (or raises) the window. Platform::toast
    // reaches it from any thread through a pool task that hands it to the UI thread, so a
    // toast asked for inside a handler appears after the handler has returned.
    void ShowToastForm(const QString& text, std::int32_t displayMSec);
    // The window's show event: the display time counts from here.
    void FormShow();
    void Timer1Timer();

    // "   A   B" for the lines A and B: each line after three spaces, all on one line.
    static QString LabelText(const QString& text);

    TAlphaColor FillColor() const { return FFillColor; }

    std::uint32_t FStartTime = 0;
    std::uint32_t FDisplayMSec = 1000;
    std::unique_ptr<Timer> Timer1;

private:
    Platform& FPlatform;
    ToastWindow& FWindow;
    TAlphaColor FFillColor = InitialFill;
};
