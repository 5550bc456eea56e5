#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "app/dialogs/ToastView.h"
#include "app/ports/Clock.h"
#include "app/ports/Timer.h"

// The one toast of the program: shows a short text, fades its background on every timer
// tick and hides itself at the first tick at which the display time has passed, so a
// toast stays up for its time rounded up to the 300 ms tick (500 ms shows for 600 ms).
// A toast asked for while another is up takes over the text and the time but keeps the
// earlier start. The fade is never undone: each toast starts where the last one stopped.
class Toast {
public:
    static constexpr std::uint32_t InitialFill = 0xBE000000;  // black at alpha 190
    static constexpr std::uint32_t TickMSec = 300;
    static constexpr int FadeStep = 10;
    static constexpr int LowestAlpha = 50;

    Toast(Clock& clock, ToastView& view);
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    // UI thread: sets the text and time and shows (or raises) the window. Dialogs::toast
    // reaches it from any thread by posting it to the UI thread, so a toast asked for
    // inside a handler appears after the handler has returned.
    void show(const QString& text, std::int32_t displayMSec);

    // The background as it is now (ARGB).
    std::uint32_t fillColor() const { return m_fillColor; }

    // "   A   B" for the lines A and B: each line after three spaces, all on one line.
    static QString labelText(const QString& text);

private:
    // The window has come up: the display time counts from here.
    void start();
    void tick();

    Clock& m_clock;
    ToastView& m_view;
    std::unique_ptr<Timer> m_timer;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_displayMSec = 1000;
    std::uint32_t m_fillColor = InitialFill;
};
