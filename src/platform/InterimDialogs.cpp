// Interim versions of the confirmation dialog, the toast and the file browser, until the
// program's own windows for them are in. To be replaced.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/QtPlatform.h"

void QtPlatform::showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Ok | QMessageBox::Cancel);
    // exec blocks in a nested event loop; exactly one of the two callbacks runs after it returns,
    // and a null callback is skipped.
    const bool ok = box.exec() == QMessageBox::Ok;
    if (ok && onOk) onOk();
    if (!ok && onCancel) onCancel();
}

void QtPlatform::toast(const QString& text, int displayMSec) {
    // The label has no parent, so it shows as its own top-level tool window; deleteLater on the
    // timer frees it after displayMSec milliseconds.
    auto* label = new QLabel(text);
    label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    label->show();
    QTimer::singleShot(displayMSec, label, &QObject::deleteLater);
}

bool QtPlatform::showFileBrowser(const QString& path, const QString& title, TFolderFile,
                                 TSetStringProc callback, const QStringList&, bool saveMode) {
    const QString chosen = saveMode ? QFileDialog::getSaveFileName(nullptr, title, path)
                                    : QFileDialog::getOpenFileName(nullptr, title, path);
    if (chosen.isEmpty()) return false;
    // An opened file gets a trailing ';' (song.mtf becomes song.mtf;), while a save path is passed
    // as chosen; cancelling returns false without calling back.
    if (callback) callback(saveMode ? chosen : chosen + u';');
    return true;
}

std::unique_ptr<MediaPlayer> QtPlatform::createMediaPlayer() { return nullptr; }
