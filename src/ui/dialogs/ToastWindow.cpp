#include "ui/dialogs/ToastWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

ToastWindow::ToastWindow(bool translucent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_translucent(translucent) {
    setObjectName(QStringLiteral("FmxToastForm"));
    setWindowTitle(QStringLiteral("Toast Message"));
    if (m_translucent) setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A toast still up must not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(234, 184);

    m_label = new QLabel(QStringLiteral("Message"), this);
    m_label->setObjectName(QStringLiteral("lblMessage"));
    m_label->setFixedSize(224, 148);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMargin(5);
    QFont font = m_label->font();
    font.setPixelSize(20);  // the layout is in pixels, and so is its type
    font.setBold(true);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xFFD3F9FF));
    m_label->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(m_label, 0, Qt::AlignCenter);
}

bool ToastWindow::isShown() const { return isVisible(); }

void ToastWindow::showWindow() {
    centreOnScreen();
    stackAboveModal();
    show();
    raise();
}

void ToastWindow::bringToFront() {
    stackAboveModal();
    raise();
}

// The toast is no dialog's child (it lives for the whole run, the dialogs for one
// question), so it only names the dialog that is up as the window it stands above; the
// window manager then keeps it over that dialog.
void ToastWindow::stackAboveModal() {
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* over = modal && modal != this ? modal->windowHandle() : nullptr;
    winId();  // makes the native window, so the relation can be set before it shows
    if (QWindow* own = windowHandle(); own && own->transientParent() != over) own->setTransientParent(over);
}

void ToastWindow::hideWindow() { hide(); }

void ToastWindow::setFillColor(std::uint32_t argb) {
    m_fill = argb;
    update();
}

void ToastWindow::setMessage(const QString& text) { m_label->setText(text); }

std::uint32_t ToastWindow::paintedColor() const {
    return m_translucent ? m_fill : (m_fill | 0xFF000000u);
}

void ToastWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor::fromRgba(paintedColor()));
}

void ToastWindow::centreOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
