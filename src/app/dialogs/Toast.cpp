#include "app/dialogs/Toast.h"

#include "core/text/Fields.h"

Toast::Toast(Clock& clock, ToastView& view)
    : m_clock(clock), m_view(view), m_timer(clock.createTimer([this] { tick(); })) {
    m_timer->setInterval(TickMSec);
    m_timer->setEnabled(false);
    m_view.setFillColor(m_fillColor);
    m_view.setMessage(QStringLiteral("Message"));
}

QString Toast::labelText(const QString& text) {
    QString label;
    for (const QString& line : Fields::split(text, QString(QChar(u'\r'))))
        label += QStringLiteral("   ") + line;
    return label;
}

void Toast::show(const QString& text, std::int32_t displayMSec) {
    // A negative time means no time at all: the window goes at its first tick, rather
    // than reading as some 49 days once taken as unsigned.
    m_displayMSec = displayMSec > 0 ? std::uint32_t(displayMSec) : 0u;
    m_view.setMessage(labelText(text));
    if (m_view.isShown()) {
        // An earlier toast is still up: only raise it, its start time stays.
        m_view.bringToFront();
        return;
    }
    m_view.showWindow();
    start();
}

void Toast::start() {
    m_startTime = m_clock.tickCount();
    m_timer->setEnabled(true);
}

void Toast::tick() {
    const std::uint32_t elapsed = m_clock.tickCount() - m_startTime;
    if (elapsed >= m_displayMSec) {
        m_timer->setEnabled(false);
        m_view.hideWindow();
        return;
    }
    const int alpha = int(m_fillColor >> 24);
    const int faded = alpha - FadeStep >= LowestAlpha ? alpha - FadeStep : LowestAlpha;
    m_fillColor = (std::uint32_t(faded) << 24) | (m_fillColor & 0x00FFFFFFu);
    m_view.setFillColor(m_fillColor);
}
