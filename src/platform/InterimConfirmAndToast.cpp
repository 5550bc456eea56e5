// Interim confirmation dialog and toast until the program's own windows for them are in.
// To be replaced.
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/QtPlatform.h"

void QtPlatform::showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Ok | QMessageBox::Cancel);
    const bool ok = box.exec() == QMessageBox::Ok;
    if (ok && onOk) onOk();
    if (!ok && onCancel) onCancel();
}

void QtPlatform::toast(const QString& text, int displayMSec) {
    auto* label = new QLabel(text);
    label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    label->show();
    QTimer::singleShot(displayMSec, label, &QObject::deleteLater);
}
