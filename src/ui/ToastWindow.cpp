#include "ui/ToastWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/QtPlatform.h"

QtToastWindow::QtToastWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FmxToastForm"));
    setWindowTitle(QStringLiteral("Toast Message"));
    setAttribute(Qt::WA_TranslucentBackground);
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

bool QtToastWindow::isShown() const { return isVisible(); }

void QtToastWindow::showWindow() {
    centreOnScreen();
    show();
    raise();
}

void QtToastWindow::bringToFront() { raise(); }

void QtToastWindow::hideWindow() { hide(); }

void QtToastWindow::setFillColor(TAlphaColor color) {
    m_fill = color;
    update();
}

void QtToastWindow::setMessage(const QString& text) { m_label->setText(text); }

void QtToastWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor::fromRgba(m_fill));
}

void QtToastWindow::centreOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// The one toast window of the run with its logic.
struct QtPlatform::ToastHost {
    explicit ToastHost(Platform& platform) : form(platform, window) {}
    QtToastWindow window;
    TFmxToastForm form;
};

void QtPlatform::toast(const QString& text, int displayMSec) {
    // From any thread: a pool task hands the showing over to the UI thread. The window is
    // made there the first time, once for the run (widgets need the application object).
    startUiTask([this, text, displayMSec] {
        if (!m_toast && qobject_cast<QApplication*>(QCoreApplication::instance()))
            m_toast = std::make_shared<ToastHost>(*this);
        if (m_toast) m_toast->form.ShowToastForm(text, displayMSec);
    });
}

QtToastWindow* QtPlatform::toastWindow() const { return m_toast ? &m_toast->window : nullptr; }
const TFmxToastForm* QtPlatform::toastForm() const { return m_toast ? &m_toast->form : nullptr; }
