/*
 * Lets a drag on the bar share space between its two panels: a press notes where the bar was
 * grabbed, and each move with the left button held resizes both panels and the bar together.
 */
#include "ui/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

SplitterBar::SplitterBar(QWidget* before, QWidget* after, int minimumSize, QWidget* parent)
    : QWidget(parent), m_before(before), m_after(after), m_minimum(minimumSize) {}

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
}

void SplitterBar::resizeEvent(QResizeEvent*) {
    setCursor(flat() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    // The offset within the bar, so a move keeps the bar under the same spot of the pointer
    // instead of snapping its edge there.
    m_grab = flat() ? event->position().toPoint().y() : event->position().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_before || !m_after) return;
    const QPoint inParent = mapToParent(event->position().toPoint());
    QRect before = m_before->geometry(), after = m_after->geometry(), bar = geometry();
    if (flat()) {
        const int lo = before.top() + m_minimum;
        // Before.top 0, after.bottom 299, minimum 50, bar 4 high: lo 50, hi 246; when hi < lo the
        // drag is ignored.
        const int hi = after.bottom() + 1 - m_minimum - bar.height();
        if (hi < lo) return;
        const int top = std::clamp(inParent.y() - m_grab, lo, hi);
        before.setBottom(top - 1);
        bar.moveTop(top);
        after.setTop(top + bar.height());
    } else {
        const int lo = before.left() + m_minimum;
        const int hi = after.right() + 1 - m_minimum - bar.width();
        if (hi < lo) return;
        const int left = std::clamp(inParent.x() - m_grab, lo, hi);
        before.setRight(left - 1);
        bar.moveLeft(left);
        after.setLeft(left + bar.width());
    }
    m_before->setGeometry(before);
    setGeometry(bar);
    m_after->setGeometry(after);
}
