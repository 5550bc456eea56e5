#include "app/dialogs/FmxToastForm.h"

#include "core/text/Fields.h"

TFmxToastForm::TFmxToastForm(Platform& platform, ToastWindow& window)
    : Timer1(platform.createTimer([this] { Timer1Timer(); })),
      FPlatform(platform),
      FWindow(window) {
    Timer1->setInterval(TickMSec);
    Timer1->setEnabled(false);
    FWindow.setFillColor(FFillColor);
    FWindow.setMessage(QStringLiteral("Message"));
}

QString TFmxToastForm::LabelText(const QString& text) {
    QString label;
    for (const QString& line : Fields::split(text, QString(QChar(u'\r'))))
        label += QStringLiteral("   ") + line;
    return label;
}

void TFmxToastForm::ShowToastForm(const QString& text, std::int32_t displayMSec) {
    // A negative time means no time at all: the window goes at its first tick, rather
    // than reading as some 49 days once taken as unsigned.
    FDisplayMSec = displayMSec > 0 ? std::uint32_t(displayMSec) : 0u;
    FWindow.setMessage(LabelText(text));
    if (FWindow.isShown()) {
        // An earlier toast is still up: only raise it, its start time stays.
        FWindow.bringToFront();
        return;
    }
    FWindow.showWindow();
    FormShow();
}

void TFmxToastForm::FormShow() {
    FStartTime = FPlatform.tickCount();
    Timer1->setEnabled(true);
}

void TFmxToastForm::Timer1Timer() {
    const std::uint32_t elapsed = FPlatform.tickCount() - FStartTime;
    if (elapsed >= FDisplayMSec) {
        Timer1->setEnabled(false);
        FWindow.hideWindow();
        return;
    }
    const int alpha = int(FFillColor >> 24);
    const int faded = alpha - FadeStep >= LowestAlpha ? alpha - FadeStep : LowestAlpha;
    FFillColor = (TAlphaColor(faded) << 24) | (FFillColor & 0x00FFFFFFu);
    FWindow.setFillColor(FFillColor);
}
