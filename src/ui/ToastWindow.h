#pragma once

#include <QWidget>

#include "app/dialogs/FmxToastForm.h"

class QLabel;

// The toast's window: borderless, always on top, never taking the focus, its background
// a translucent fill whose alpha the toast's logic lowers tick by tick. Named
// "FmxToastForm", its label "lblMessage".
class QtToastWindow : public QWidget, public ToastWindow {
    Q_OBJECT

public:
    QtToastWindow();

    bool isShown() const override;
    void showWindow() override;
    void bringToFront() override;
    void hideWindow() override;
    void setFillColor(TAlphaColor color) override;
    void setMessage(const QString& text) override;

    TAlphaColor fillColor() const { return m_fill; }
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void centreOnScreen();

    QLabel* m_label;
    TAlphaColor m_fill = TFmxToastForm::InitialFill;
};
