#include <QCoreApplication>
#include <QMetaObject>

#include "app/MainForm.h"
#include "device/WinComportManager.h"
#include "ui/ControllerWiring.h"
#include "ui/MainWindow.h"

void wireDeviceLink(MainWindow& window, TMainForm& form) {
    window.onClicked(QStringLiteral("sbDiscover"), [&form] { form.sbDiscoverClick(); });
    window.onClicked(QStringLiteral("sbConnect"), [&form] { form.sbConnectClick(); });
    window.onClicked(QStringLiteral("sbSendCommand"), [&form] { form.sbSendCommandClick(); });
    window.onClicked(QStringLiteral("sbClearAll"), [&form] { form.sbClearAllClick(); });
    window.onToggled(QStringLiteral("ckbxReceiveLog"), [&form](bool) { form.ckbxReceiveLogChange(); });
    window.onClicked(QStringLiteral("sbSend"), [&form] { form.sbSendClick(); });
}

void wireSerialHandOver(TWinComportManager& manager) {
    manager.SetUiHandOver([](std::function<void()> step) {
        QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection);
    });
}
