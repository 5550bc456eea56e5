#include "ui/KeyWidget.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include "core/keyboard/KeyDesign.h"
#include "core/keyboard/KeyGeometry.h"

KeyWidget::KeyWidget(int keyId, bool black, QWidget* parent)
    : QWidget(parent), m_keyId(keyId), m_black(black), m_color(black ? Colors::Black : Colors::White) {
    setObjectName(QString::fromLatin1(KeyDesign::KeyNames[std::size_t(keyId)]));
    setProperty("tag", keyId);
    // Moves arrive without a button held, so Ctrl alone glides over the keys.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void KeyWidget::setColor(Argb color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void KeyWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(m_color));
    // A thin edge tells neighbouring keys of one colour apart; the face stays one colour.
    // The pixel ratio of what is painted on (the screen's, or an image's when rendered).
    const QColor edge(0x60, 0x60, 0x60);
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    for (const QRectF& line : KeyGeometry::outline(m_keyId, size(), ratio))
        painter.fillRect(line, edge);
}

void KeyWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed(m_keyId);
}

void KeyWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit moved(m_keyId, event->modifiers().testFlag(Qt::ControlModifier));
}

void KeyWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released(m_keyId);
}

void KeyWidget::enterEvent(QEnterEvent*) { emit entered(m_keyId); }

void KeyWidget::leaveEvent(QEvent*) { emit left(m_keyId); }
