#pragma once

#include <QWidget>

#include "app/dialogs/Toast.h"
#include "app/dialogs/ToastView.h"

class QLabel;

// The toast's window: borderless, always on top, never taking the focus, its background
// a translucent fill whose alpha the toast's logic lowers tick by tick. Named
// "FmxToastForm", its label "lblMessage".
class ToastWindow : public QWidget, public ToastView {
    Q_OBJECT

public:
    ToastWindow();

    bool isShown() const override;
    void showWindow() override;
    void bringToFront() override;
    void hideWindow() override;
    void setFillColor(std::uint32_t argb) override;
    void setMessage(const QString& text) override;

    // The background as it is painted (ARGB).
    std::uint32_t fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void centreOnScreen();

    QLabel* m_label;
    std::uint32_t m_fill = Toast::InitialFill;
};
