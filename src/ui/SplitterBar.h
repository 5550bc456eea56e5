#pragma once

#include <QPointer>
#include <QWidget>

// A bar between two panels that the user drags to share the space between them. Lying
// flat (wider than high) it moves up and down between the panel above and the one below;
// standing it moves sideways. Neither panel gets smaller than the minimum size.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    SplitterBar(QWidget* before, QWidget* after, int minimumSize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool flat() const { return width() >= height(); }
    QPointer<QWidget> m_before, m_after;
    int m_minimum;
    int m_grab = 0;
};
