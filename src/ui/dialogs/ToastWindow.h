#pragma once

#include <QWidget>

#include "app/dialogs/Toast.h"
#include "app/dialogs/ToastView.h"

class QLabel;

// The toast's window: borderless, always on top, never taking the focus, its background
// a translucent fill whose alpha the toast's logic lowers tick by tick. Where
// translucency would show as black (no compositing manager) the fill is drawn at full
// opacity instead. It stacks above the dialog that is up when it shows. Named
// "FmxToastForm", its label "lblMessage".
class ToastWindow : public QWidget, public ToastView {
    Q_OBJECT

public:
    // translucent: whether see-through parts of windows show what lies beneath.
    explicit ToastWindow(bool translucent = true);

    bool isShown() const override;
    void showWindow() override;
    void bringToFront() override;
    void hideWindow() override;
    void setFillColor(std::uint32_t argb) override;
    void setMessage(const QString& text) override;

    // The background as the toast asked for it (ARGB), and as it is painted.
    std::uint32_t fillColor() const { return m_fill; }
    std::uint32_t paintedColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void centreOnScreen();
    void stackAboveModal();

    QLabel* m_label;
    bool m_translucent;
    std::uint32_t m_fill = Toast::InitialFill;
};
