#include "app/devicelink/DeviceLink.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "app/ports/Clock.h"
#include "app/ports/ConnectionView.h"
#include "app/ports/Dialogs.h"
#include "core/text/AnsiText.h"
#include "core/text/MessageFormat.h"
#include "device/DeviceLine.h"
#include "device/SerialPortManager.h"
#include "device/ToneTransfer.h"

namespace {

constexpr int kConnectedToastMSec = 500;
constexpr int kSentToastMSec = 2000;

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

DeviceLink::DeviceLink(ConnectionView& view, Clock& clock, Dialogs& dialogs,
                       SerialPortManager& ports, const ToneList& tones)
    : m_view(view), m_clock(clock), m_dialogs(dialogs), m_ports(ports), m_tones(tones) {}

DeviceLink::~DeviceLink() { shutDown(); }

bool DeviceLink::start() {
    m_view.setDebugVisible(false);
    m_ports.setPortLostHandler([this](const QString& name) { logPortLost(name); });
    const bool found = discoverDevices();
    if (found) selectDevice();
    return found;
}

void DeviceLink::shutDown() {
    m_ports.closePort();
    m_ports.setReadHandler(nullptr);
    m_ports.setPortLostHandler(nullptr);
}

// --- ports ----------------------------------------------------------------------------

bool DeviceLink::discoverDevices() {
    m_view.setDeviceList({}, {});
    const QList<PortInfo> ports = m_ports.listPorts();
    if (!ports.isEmpty()) {
        // The entry is the port's number (its name after "COM"); the tooltip says which
        // device it is.
        QStringList entries, tooltips;
        for (const PortInfo& port : ports) {
            entries << port.name.mid(3);
            tooltips << (port.description.isEmpty()
                             ? port.devicePath
                             : port.devicePath + QLatin1Char('\n') + port.description);
        }
        m_view.setDeviceList(entries, tooltips);
    }
    m_view.setDeviceIndex(0);
    return !ports.isEmpty();
}

bool DeviceLink::selectDevice() {
    m_view.setDeviceIndex(0);
    return m_view.deviceCount() > 0;
}

bool DeviceLink::connectDevice(int index) {
    if (index < 0 || index >= m_view.deviceCount()) return false;
    m_ports.closePort();
    const QString entry = m_view.deviceText(index);
    const auto number = strictDecimal(entry);
    if (!number) {
        m_dialogs.showMessage(
            formatMessage(QStringLiteral("\"%s\" is not a valid port number."), {entry}));
        return false;
    }
    if (!m_ports.openPort(*number)) return false;
    // A refused setting is not reported here: the port is held and may work as it is.
    (void)DeviceLine::setUp(m_ports);
    return true;
}

void DeviceLink::discover() { (void)discoverDevices(); }

void DeviceLink::connectSelected() {
    const int index = m_view.deviceIndex();
    if (!connectDevice(index)) return;
    m_dialogs.toast(
        formatMessage(QStringLiteral("\"%s\" is connected."), {m_view.deviceText(index)}),
        kConnectedToastMSec);
}

// --- command line and log ---------------------------------------------------------------

bool DeviceLink::sendLine(const QString& text) {
    return DeviceLine::send(m_ports, text, [this](std::uint32_t ms) { m_clock.sleep(ms); });
}

void DeviceLink::sendCommand() { (void)sendLine(m_view.commandText()); }

void DeviceLink::logReceived(const QByteArray& text) {
    if (text.isEmpty() || !m_view.receiveChecked()) return;
    m_view.appendLog(fromAnsi(text));
    ++m_logEntries;
    // A chatty device must not fill the memory: past the limit the oldest entries go, a
    // block at a time so that trimming stays cheap.
    if (m_logEntries > LogLimit) {
        m_view.removeOldestLog(LogTrimCount);
        m_logEntries -= LogTrimCount;
    }
}

void DeviceLink::logPortLost(const QString& portName) {
    m_view.appendLog(formatMessage(
        QStringLiteral("\"%s\" is no longer there; the port was closed."), {portName}));
    ++m_logEntries;
}

void DeviceLink::clearLog() {
    m_view.clearLog();
    m_view.clearDebug();
    m_logEntries = 0;
}

void DeviceLink::receiveChanged() {
    if (m_view.receiveChecked())
        m_ports.setReadHandler([this](const QByteArray& text) { logReceived(text); });
    else
        m_ports.setReadHandler(nullptr);
}

// --- tone transfer ------------------------------------------------------------------------

void DeviceLink::sendTones() {
    if (m_tones.empty()) return;
    const std::uint32_t t0 = m_clock.tickCount();
    auto sleep = [this](std::uint32_t ms) { m_clock.sleep(ms); };
    ToneTransfer([&](const QString& line) { return DeviceLine::send(m_ports, line, sleep); },
                 sleep)
        .sendTones(m_tones);
    // The tick wraps after 49 days; the unsigned difference stays right across it.
    const std::uint32_t elapsed = m_clock.tickCount() - t0;
    m_dialogs.toast(formatMessage(QStringLiteral("Music sent successfully [%d] (%d msec)."),
                                  {(long long)m_tones.size(), (long long)elapsed}),
                    kSentToastMSec);
}
