#pragma once

#include <QWidget>

#include "core/keyboard/Colors.h"

// One piano key: a rectangle filled with its colour, no caption. It reports the mouse to
// whoever listens (the main window hands it to the controller): a press of any button,
// every move (with or without a button: gliding with Ctrl needs none), a release, and
// the mouse entering and leaving it.
class KeyWidget : public QWidget {
    Q_OBJECT
public:
    KeyWidget(int keyId, bool black, QWidget* parent);

    int keyId() const { return m_keyId; }
    bool isBlack() const { return m_black; }
    Argb color() const { return m_color; }
    void setColor(Argb color);

signals:
    void pressed(int keyId);
    void moved(int keyId, bool ctrl);
    void released(int keyId);
    void entered(int keyId);
    void left(int keyId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_keyId;
    bool m_black;
    Argb m_color;
};
