// The Connection page: port list, connect, typed command lines and the receive log.
#include <QRegularExpression>
#include <optional>

#include "app/DeviceLine.h"
#include "app/MainForm.h"
#include "device/WinComportManager.h"
#include "core/text/AnsiText.h"
#include "core/text/Format.h"

namespace {

constexpr std::uint32_t kBaudRate = 115200;
constexpr std::uint32_t kWriteTimeoutMSec = 30;
constexpr std::uint32_t kReadTimeoutMSec = 30;
constexpr int kConnectedToastMSec = 500;

// The entry text back to its port number: decimal digits with an optional sign, within
// 32 bits, nothing else.
std::optional<int> strictDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

bool TMainForm::DiscoverDevices(int& count) {
    count = 0;
    FView.setDeviceList({}, {});
    const QList<PortInfo> ports = ComportManager ? ComportManager->ListPorts() : QList<PortInfo>{};
    count = int(ports.size());
    if (count > 0) {
        // The entry is the port's number (its name after "COM"); the tooltip says which
        // device it is.
        QStringList entries, tooltips;
        for (const PortInfo& port : ports) {
            entries << port.name.mid(3);
            tooltips << (port.description.isEmpty()
                             ? port.devicePath
                             : port.devicePath + QLatin1Char('\n') + port.description);
        }
        FView.setDeviceList(entries, tooltips);
    }
    FView.setDeviceIndex(0);
    return count > 0;
}

bool TMainForm::SelectDevice() {
    FView.setDeviceIndex(0);
    return FView.deviceCount() > 0;
}

bool TMainForm::ConnectDevice(int index) {
    if (index < 0 || index >= FView.deviceCount()) return false;
    if (!ComportManager) return false;
    ComportManager->CloseCOMPort();
    const QString entry = FView.deviceText(index);
    const auto number = strictDecimal(entry);
    if (!number) {
        FPlatform.showMessage(Format(QStringLiteral("\"%s\" is not a valid port number."), {entry}));
        return false;
    }
    if (!ComportManager->OpenCOMPort(*number)) return false;
    // A refused setting is not reported here: the port is held and may work as it is.
    (void)ComportManager->SetupCOMPort(kBaudRate, kWriteTimeoutMSec, kReadTimeoutMSec);
    return true;
}

bool TMainForm::SendLine(const QString& text) {
    return SendDeviceLine(ComportManager, text, [this](std::uint32_t ms) { FPlatform.sleep(ms); });
}

void TMainForm::LogReceivedText(const QByteArray& aStr) {
    if (aStr.isEmpty() || !FView.receiveChecked()) return;
    FView.appendLog(FromAnsi(aStr));
    ++FLogEntries;
    // A chatty device must not fill the memory: past the limit the oldest entries go, a
    // block at a time so that trimming stays cheap.
    if (FLogEntries > LogLimit) {
        FView.removeOldestLog(LogTrimCount);
        FLogEntries -= LogTrimCount;
    }
}

void TMainForm::LogPortLost(const QString& portName) {
    FView.appendLog(Format(QStringLiteral("\"%s\" is no longer there; the port was closed."),
                           {portName}));
    ++FLogEntries;
}

void TMainForm::sbDiscoverClick() {
    int count = 0;
    (void)DiscoverDevices(count);
}

void TMainForm::sbConnectClick() {
    const int index = FView.deviceIndex();
    if (!ConnectDevice(index)) return;
    FPlatform.toast(Format(QStringLiteral("\"%s\" is connected."), {FView.deviceText(index)}),
                    kConnectedToastMSec);
}

void TMainForm::sbSendCommandClick() { (void)SendLine(FView.commandText()); }

void TMainForm::sbClearAllClick() {
    FView.clearLog();
    FView.clearDebug();
    FLogEntries = 0;
}

void TMainForm::ckbxReceiveLogChange() {
    if (!ComportManager) return;
    if (FView.receiveChecked())
        ComportManager->SetOnReadString([this](const QByteArray& s) { LogReceivedText(s); });
    else
        ComportManager->SetOnReadString(nullptr);
}

void TMainForm::Init_DeviceLink() {
    if (ComportManager)
        ComportManager->SetOnPortLost([this](const QString& name) { LogPortLost(name); });
}

void TMainForm::Close_DeviceLink() {
    if (!ComportManager) return;
    ComportManager->CloseCOMPort();
    // The manager outlives this controller: it must not call back into it.
    ComportManager->SetOnReadString(nullptr);
    ComportManager->SetOnPortLost(nullptr);
}
