/*
 * Connects the Connection page's command buttons and its receive-log check box, by name, to the
 * controller's handlers; each connection is held by the window until attach(nullptr).
 */
#include "app/MainForm.h"
#include "platform/ControllerWiring.h"
#include "platform/MainWindow.h"

void wireDeviceLink(MainWindow& window, TMainForm& form) {
    window.onClicked(QStringLiteral("sbDiscover"), [&form] { form.sbDiscoverClick(); });
    window.onClicked(QStringLiteral("sbConnect"), [&form] { form.sbConnectClick(); });
    window.onClicked(QStringLiteral("sbSendCommand"), [&form] { form.sbSendCommandClick(); });
    window.onClicked(QStringLiteral("sbClearAll"), [&form] { form.sbClearAllClick(); });
    window.onToggled(QStringLiteral("ckbxReceiveLog"), [&form](bool) { form.ckbxReceiveLogChange(); });
    window.onClicked(QStringLiteral("sbSend"), [&form] { form.sbSendClick(); });
}
