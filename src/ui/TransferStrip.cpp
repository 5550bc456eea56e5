/*
 * Builds the strip as a row of label, progress bar and Cancel button, hidden until the first
 * progress report. showProgress updates the text and the bar and, when the strip is hidden, places
 * and shows it; an event filter on the parent window places it again on every resize.
 */
#include "ui/TransferStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {
constexpr int kHeight = 40;
constexpr int kMaxWidth = 720;
constexpr int kMargin = 8;
}  // namespace

TransferStrip::TransferStrip(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("loTransfer"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, 4, kMargin, 4);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblTransfer"));
    row->addWidget(m_text);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prsbarTransfer"));
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("%v / %m"));
    row->addWidget(m_progress, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("sbCancelTransfer"));
    m_cancel->setText(QStringLiteral("Cancel"));
    row->addWidget(m_cancel);
    hide();
    window->installEventFilter(this);
}

void TransferStrip::showProgress(int linesSent, int linesTotal, const QString& text) {
    m_text->setText(text);
    // A total of zero or less becomes 1 so the range is never empty, and the value is capped at
    // the top: 5 sent of 0 shows 1 / 1.
    m_progress->setRange(0, std::max(linesTotal, 1));
    m_progress->setValue(std::min(linesSent, std::max(linesTotal, 1)));
    if (!isVisible()) {
        place();
        show();
        raise();
    }
}

bool TransferStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // Returns false so the parent still gets its resize.
    return false;
}

void TransferStrip::place() {
    const QWidget* window = parentWidget();
    const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
    setGeometry((window->width() - width) / 2, window->height() - kHeight - kMargin, width, kHeight);
}
