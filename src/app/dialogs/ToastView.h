#pragma once

#include <QString>
#include <cstdint>

// The window a toast is drawn in, as the toast's logic drives it. The Qt toast window
// implements it; all calls come on the UI thread.
class ToastView {
public:
    virtual ~ToastView() = default;
    virtual bool isShown() const = 0;
    // Shows a hidden window in front of the others.
    virtual void showWindow() = 0;
    // Raises a window that is already shown.
    virtual void bringToFront() = 0;
    virtual void hideWindow() = 0;
    // The background: 32-bit ARGB, alpha in the top byte.
    virtual void setFillColor(std::uint32_t argb) = 0;
    virtual void setMessage(const QString& text) = 0;
};
