#include "app/devicelink/DeviceLink.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "app/ports/Clock.h"
#include "app/ports/ConnectionView.h"
#include "app/ports/Dialogs.h"
#include "app/ports/Timer.h"
#include "core/text/AnsiText.h"
#include "core/text/MessageFormat.h"
#include "device/DeviceLine.h"
#include "device/SerialPortManager.h"
#include "device/ToneTransfer.h"

namespace {

constexpr int kConnectedToastMSec = 500;
constexpr int kSentToastMSec = 2000;
constexpr int kRefusedToastMSec = 2000;
// A timer that fires up to this late keeps the schedule (the next gap is shortened by the
// delay); later than this, the next gap is counted from now so that the device always
// gets most of its gap.
constexpr std::uint32_t kLateSlackMSec = 10;
// No line waits longer than this after the one before it; a "next line" time further ahead
// is left over from long ago (the 32-bit tick wraps every 49 days) and means: now.
constexpr std::uint32_t kLongestGapMSec = DeviceLine::PauseMSec + ToneTransfer::PauseMSec;

const QString kNoPort = QStringLiteral("No port is connected: connect to the device on the Connection page first.");
const QString kBusy = QStringLiteral("A transfer is running: wait for it to end or cancel it.");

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

// One line in the paced queue: a typed command or a step of the transfer. A transfer step
// without text is a pause only; Finish ends the transfer once the last pause has passed.
struct DeviceLink::Line {
    enum Kind { Command, Start, Tones, End, Finish };
    Kind kind;
    QString text;
    std::uint32_t pauseMSec = 0;  // besides the line's own gap
    int tones = 0;                // tones in a tone line
};

struct DeviceLink::Transfer {
    QString portName;
    int toneCount = 0;
    int tonesSent = 0;
    int linesTotal = 0;
    int linesSent = 0;
    std::uint32_t startTick = 0;
    bool cancelled = false;
};

struct DeviceLink::Reconnect {
    QString portName;
    int number = 0;
    QString serial;
    std::uint32_t since = 0;
};

DeviceLink::DeviceLink(ConnectionView& view, Clock& clock, Dialogs& dialogs,
                       SerialPortManager& ports, const ToneList& tones)
    : m_view(view), m_clock(clock), m_dialogs(dialogs), m_ports(ports), m_tones(tones) {
    m_nextLineAt = m_clock.tickCount();
    m_lineTimer = m_clock.createTimer([this] { pump(); });
    m_reconnectTimer = m_clock.createTimer([this] { lookForLostPort(); });
    m_logTimer = m_clock.createTimer([this] {
        m_logTimer->setEnabled(false);
        m_logWindowStart = m_clock.tickCount();
        m_logWindowBytes = 0;
        refreshLog();
    });
}

DeviceLink::~DeviceLink() { shutDown(); }

bool DeviceLink::start() {
    m_started = true;
    m_view.setDebugVisible(false);
    m_ports.setPortLostHandler([this](const QString& name) { portLost(name); });
    showHeldPort();
    const bool found = discoverDevices();
    if (found) selectDevice();
    return found;
}

void DeviceLink::shutDown() {
    m_lineTimer->setEnabled(false);
    m_reconnectTimer->setEnabled(false);
    m_logTimer->setEnabled(false);
    m_unshown.clear();
    m_queue.clear();
    m_reconnect.reset();
    if (m_transfer) {
        m_transfer.reset();
        if (m_started) m_view.hideTransfer();
    }
    m_ports.closePort();
    m_ports.setReadHandler(nullptr);
    m_ports.setPortLostHandler(nullptr);
    m_heldEntry.clear();
    m_started = false;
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
    showHeldPort();
    return !ports.isEmpty();
}

bool DeviceLink::selectDevice() {
    m_view.setDeviceIndex(0);
    return m_view.deviceCount() > 0;
}

bool DeviceLink::connectDevice(int index) {
    if (index < 0 || index >= m_view.deviceCount()) return false;
    m_ports.closePort();
    m_heldEntry.clear();
    const QString entry = m_view.deviceText(index);
    const auto number = strictDecimal(entry);
    if (!number) {
        m_dialogs.showMessage(
            formatMessage(QStringLiteral("\"%s\" is not a valid port number."), {entry}));
        return false;
    }
    if (!m_ports.openPort(*number)) {
        m_dialogs.showMessage(openFailureText(QStringLiteral("COM") + QString::number(*number)));
        return false;
    }
    // A refused setting is not reported here: the port is held and may work as it is.
    (void)DeviceLine::setUp(m_ports);
    m_heldEntry = entry;
    m_heldNumber = m_ports.portNumber();
    m_heldSerial = m_ports.portSerial();
    return true;
}

QString DeviceLink::openFailureText(const QString& name) const {
    const SerialPortManager::OpenFailure f = m_ports.lastOpenFailure();
    const QString where = f.devicePath.isEmpty() ? QString() : QStringLiteral(" (") + f.devicePath + QLatin1Char(')');
    switch (f.error) {
        case SerialLine::OpenError::Busy:
            return formatMessage(
                QStringLiteral("\"%s\"%s is held by another program%s.\nClose the port in that program, "
                               "or end it, then press Connect again."),
                {name, where, f.holder.isEmpty() ? QString() : QStringLiteral(": ") + f.holder});
        case SerialLine::OpenError::PermissionDenied: {
            // A group of its own is named as it is; a device owned by root alone gets the
            // usual answer for serial ports.
            const QString group = f.group.isEmpty() || f.group == QStringLiteral("root") ? QStringLiteral("dialout") : f.group;
            const QString user = f.user.isEmpty() ? QStringLiteral("$USER") : f.user;
            return formatMessage(
                QStringLiteral("You may not use \"%s\"%s: permission denied.\n"
                               "Serial ports belong to the group \"%s\", and only its members may open them. "
                               "Add yourself to it with\n    sudo usermod -aG %s %s\n"
                               "then log out and back in, and press Connect again."),
                {name, where, group, group, user});
        }
        case SerialLine::OpenError::NotThere:
            return formatMessage(QStringLiteral("\"%s\"%s is no longer there.\nPlug the device in, press "
                                                "Discover, then Connect."),
                                 {name, where});
        case SerialLine::OpenError::NotASerialLine:
            return formatMessage(QStringLiteral("\"%s\"%s is not a serial port the piano may use: %s."),
                                 {name, where, f.reason});
        case SerialLine::OpenError::Other:
        case SerialLine::OpenError::None: break;
    }
    return formatMessage(QStringLiteral("\"%s\"%s could not be opened: %s."), {name, where, f.reason});
}

void DeviceLink::disconnect() {
    const QString entry = m_heldEntry;
    m_ports.closePort();
    m_heldEntry.clear();
    showHeldPort();
    m_dialogs.toast(formatMessage(QStringLiteral("\"%s\" is disconnected."), {entry}), kConnectedToastMSec);
}

void DeviceLink::showHeldPort() {
    QString status;
    if (m_ports.isConnected())
        status = formatMessage(QStringLiteral("Connected to %s (%s)"), {m_ports.portName(), m_ports.devicePath()});
    else if (m_reconnect)
        status = formatMessage(QStringLiteral("%s is gone; waiting for it to come back"), {m_reconnect->portName});
    else
        status = QStringLiteral("Not connected");
    m_view.setHeldPort(m_ports.isConnected() ? m_heldEntry : QString(), m_ports.isConnected(), status);
}

void DeviceLink::discover() { (void)discoverDevices(); }

void DeviceLink::connectSelected() {
    if (m_transfer) {
        m_dialogs.toast(kBusy, kRefusedToastMSec);
        return;
    }
    if (m_ports.isConnected()) {
        disconnect();
        return;
    }
    const int index = m_view.deviceIndex();
    if (index < 0 || index >= m_view.deviceCount()) return;
    // Connecting by hand ends the wait for a port that went away.
    stopReconnect();
    const bool connected = connectDevice(index);
    showHeldPort();
    if (!connected) return;
    m_dialogs.toast(
        formatMessage(QStringLiteral("\"%s\" is connected."), {m_view.deviceText(index)}),
        kConnectedToastMSec);
}

// --- the paced line queue ---------------------------------------------------------------

void DeviceLink::enqueue(Line line) {
    m_queue.push_back(std::move(line));
    if (m_queue.size() == 1) pump();
}

void DeviceLink::pump() {
    m_lineTimer->setEnabled(false);
    while (!m_queue.empty()) {
        const std::uint32_t now = m_clock.tickCount();
        auto wait = std::int32_t(m_nextLineAt - now);
        if (wait > std::int32_t(kLongestGapMSec)) {
            m_nextLineAt = now;
            wait = 0;
        }
        if (wait > 0) {
            m_lineTimer->setInterval(std::uint32_t(wait));
            m_lineTimer->setEnabled(true);
            return;
        }
        // On schedule, or only a little late: the next gap counts from when this line was
        // due. After an idle spell, or far behind, it counts from now.
        const std::uint32_t due = std::uint32_t(-wait) <= kLateSlackMSec ? m_nextLineAt : now;
        const Line line = m_queue.front();
        m_queue.pop_front();
        m_nextLineAt = due + sendQueued(line);
    }
}

std::uint32_t DeviceLink::sendQueued(const Line& line) {
    const std::uint32_t gap = (line.text.isEmpty() ? 0 : DeviceLine::PauseMSec) + line.pauseMSec;
    if (line.kind == Line::Finish) {
        finishTransfer();
        return 0;
    }
    if (line.text.isEmpty()) return gap;
    const QString portName = m_ports.portName();
    const bool written = m_ports.sendText(DeviceLine::frame(line.text));
    if (line.kind == Line::Command) {
        if (!written && !portName.isEmpty() && m_ports.isConnected())
            m_dialogs.showMessage(formatMessage(QStringLiteral("The command did not reach \"%s\": %s."),
                                                {portName, m_ports.lastWriteError()}));
        return gap;
    }
    // A transfer that a lost port has already stopped has nothing more to do here.
    if (!m_transfer) return 0;
    if (!written) {
        failTransfer(m_ports.lastWriteError());
        return 0;
    }
    ++m_transfer->linesSent;
    m_transfer->tonesSent += line.tones;
    m_view.showTransfer(m_transfer->linesSent, m_transfer->linesTotal,
                        formatMessage(QStringLiteral("Sending %d tones to %s: line %d of %d"),
                                      {(long long)m_transfer->toneCount, m_transfer->portName,
                                       (long long)m_transfer->linesSent, (long long)m_transfer->linesTotal}));
    return gap;
}

// --- command line and log ---------------------------------------------------------------

void DeviceLink::sendCommand() {
    const QString text = m_view.commandText();
    if (text.isEmpty()) return;
    if (m_transfer) {
        m_dialogs.toast(kBusy, kRefusedToastMSec);
        return;
    }
    if (!m_ports.isConnected()) {
        m_dialogs.toast(kNoPort, kRefusedToastMSec);
        return;
    }
    enqueue({Line::Command, text, 0, 0});
}

void DeviceLink::logReceived(const QByteArray& text) {
    if (text.isEmpty() || !m_view.receiveChecked()) return;
    m_unshown.push_back(text);
    m_unshownBytes += text.size();
    // Only the newest bytes a refresh can take are kept; older pieces are counted.
    while (m_unshown.size() > 1 && m_unshownBytes - m_unshown.front().size() >= LogBytesPerRefresh) {
        m_skippedEntries += (m_unshown.front().size() + LogEntryBytes - 1) / LogEntryBytes;
        m_unshownBytes -= m_unshown.front().size();
        m_unshown.pop_front();
    }
    if (m_logTimer->enabled()) return;  // over the budget: the window's end shows it
    const std::uint32_t now = m_clock.tickCount();
    if (now - m_logWindowStart >= LogRefreshMSec) {
        m_logWindowStart = now;
        m_logWindowBytes = 0;
    }
    if (m_logWindowBytes < LogBytesPerRefresh) {
        refreshLog();
        return;
    }
    m_logTimer->setInterval(m_logWindowStart + LogRefreshMSec - now);
    m_logTimer->setEnabled(true);
}

void DeviceLink::refreshLog() {
    if (m_unshown.empty()) return;
    // Every piece read shows in entries of at most LogEntryBytes, in order.
    QStringList entries;
    entries.reserve(int(m_unshownBytes / LogEntryBytes + m_unshown.size() + 1));
    if (m_skippedEntries > 0)
        entries << formatMessage(QStringLiteral("[%d entries not shown: the device sends faster than the log can show]"),
                                 {m_skippedEntries});
    for (const QByteArray& piece : m_unshown)
        for (qsizetype at = 0; at < piece.size(); at += LogEntryBytes) entries << fromAnsi(piece.mid(at, LogEntryBytes));
    m_logWindowBytes += m_unshownBytes;
    m_unshown.clear();
    m_unshownBytes = 0;
    m_skippedEntries = 0;
    m_view.appendLogEntries(entries);
    m_logEntries += int(entries.size());
    // A chatty device must not fill the memory: past the limit the oldest entries go, a
    // block at a time so that trimming stays cheap.
    if (m_logEntries > LogLimit) {
        const int blocks = (m_logEntries - LogLimit + LogTrimCount - 1) / LogTrimCount;
        m_view.removeOldestLog(blocks * LogTrimCount);
        m_logEntries = std::max(0, m_logEntries - blocks * LogTrimCount);
    }
}

void DeviceLink::appendLog(const QString& text) {
    // The link's own lines come after what the device sent before them.
    refreshLog();
    m_view.appendLog(text);
    ++m_logEntries;
}

void DeviceLink::clearLog() {
    m_unshown.clear();
    m_unshownBytes = 0;
    m_skippedEntries = 0;
    m_view.clearLog();
    m_view.clearDebug();
    m_logEntries = 0;
}

void DeviceLink::receiveChanged() {
    if (m_view.receiveChecked()) {
        m_ports.setReadHandler([this](const QByteArray& text) { logReceived(text); });
    } else {
        m_ports.setReadHandler(nullptr);
        // What came while it was on still shows.
        refreshLog();
    }
}

// --- a port that goes away and comes back -------------------------------------------------

void DeviceLink::portLost(const QString& portName) {
    appendLog(formatMessage(QStringLiteral("\"%s\" is no longer there; the port was closed."), {portName}));
    const bool ours = !m_heldEntry.isEmpty() && m_heldNumber > 0;
    m_heldEntry.clear();
    if (ours) {
        m_reconnect = std::make_unique<Reconnect>(Reconnect{portName, m_heldNumber, m_heldSerial, m_clock.tickCount()});
        m_reconnectTimer->setInterval(ReconnectPollMSec);
        m_reconnectTimer->setEnabled(true);
    }
    showHeldPort();
    if (m_transfer) failTransfer(QStringLiteral("the port is no longer there (unplugged, or the device went off)"));
}

void DeviceLink::lookForLostPort() {
    if (!m_reconnect) return stopReconnect();
    if (m_clock.tickCount() - m_reconnect->since >= ReconnectWindowMSec) {
        appendLog(formatMessage(QStringLiteral("\"%s\" did not come back within a minute; connect again once it is there."),
                                {m_reconnect->portName}));
        stopReconnect();
        showHeldPort();
        return;
    }
    for (const PortInfo& port : m_ports.listPorts()) {
        if (port.number != m_reconnect->number) continue;
        // A USB device that names itself must be the same one, not another plugged into
        // the same socket.
        if (!m_reconnect->serial.isEmpty() && port.serial != m_reconnect->serial) return;
        if (!m_ports.openPort(port.number)) return;  // not ready yet: the next look may do
        (void)DeviceLine::setUp(m_ports);
        m_heldEntry = port.name.mid(3);
        m_heldNumber = port.number;
        m_heldSerial = m_ports.portSerial();
        appendLog(formatMessage(QStringLiteral("\"%s\" is back; the port was opened again."), {port.name}));
        stopReconnect();
        showHeldPort();
        return;
    }
}

void DeviceLink::stopReconnect() {
    m_reconnectTimer->setEnabled(false);
    m_reconnect.reset();
}

// --- tone transfer ------------------------------------------------------------------------

bool DeviceLink::transferRunning() const { return bool(m_transfer); }

void DeviceLink::sendTones() {
    if (m_transfer) {
        m_dialogs.toast(kBusy, kRefusedToastMSec);
        return;
    }
    if (m_tones.empty()) {
        m_dialogs.toast(QStringLiteral("There are no tones to send: record or load some first."), kRefusedToastMSec);
        return;
    }
    if (!m_ports.isConnected()) {
        m_dialogs.toast(kNoPort, kRefusedToastMSec);
        return;
    }
    m_transfer = std::make_unique<Transfer>();
    m_transfer->portName = m_ports.portName();
    m_transfer->toneCount = int(m_tones.size());
    m_transfer->startTick = m_clock.tickCount();
    // A copy of the lines: recording or loading during the transfer does not change what
    // goes out.
    for (const ToneTransfer::Step& step : ToneTransfer::plan(m_tones)) {
        const Line::Kind kind = step.kind == ToneTransfer::Step::Start  ? Line::Start
                                : step.kind == ToneTransfer::Step::End ? Line::End
                                                                        : Line::Tones;
        const int tones = kind == Line::Tones && step.line.size() > 1 ? step.line[1].unicode() : 0;
        if (!step.line.isEmpty()) ++m_transfer->linesTotal;
        m_queue.push_back({kind, step.line, step.pauseMSec, tones});
    }
    m_queue.push_back({Line::Finish, {}, 0, 0});
    m_view.showTransfer(0, m_transfer->linesTotal,
                        formatMessage(QStringLiteral("Sending %d tones to %s"),
                                      {(long long)m_transfer->toneCount, m_transfer->portName}));
    pump();
}

void DeviceLink::cancelTransfer() {
    if (!m_transfer || m_transfer->cancelled) return;
    m_transfer->cancelled = true;
    // The line on the wire has gone already; the tone lines after it do not. The end
    // lines stay, so that the device closes the transfer as usual.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [](const Line& l) { return l.kind == Line::Tones; }),
                  m_queue.end());
    int left = 0;
    for (const Line& l : m_queue)
        if (!l.text.isEmpty() && l.kind != Line::Command) ++left;
    m_transfer->linesTotal = m_transfer->linesSent + left;
    m_view.showTransfer(m_transfer->linesSent, m_transfer->linesTotal,
                        formatMessage(QStringLiteral("Cancelling: ending the transfer to %s"), {m_transfer->portName}));
}

void DeviceLink::finishTransfer() {
    if (!m_transfer) return;
    const Transfer done = *m_transfer;
    m_transfer.reset();
    m_view.hideTransfer();
    if (done.cancelled) {
        m_dialogs.toast(formatMessage(QStringLiteral("Transfer cancelled: %d of %d tones were sent."),
                                      {(long long)done.tonesSent, (long long)done.toneCount}),
                        kSentToastMSec);
        return;
    }
    // The tick wraps after 49 days; the unsigned difference stays right across it.
    const std::uint32_t elapsed = m_clock.tickCount() - done.startTick;
    m_dialogs.toast(formatMessage(QStringLiteral("Music sent successfully [%d] (%d msec)."),
                                  {(long long)done.toneCount, (long long)elapsed}),
                    kSentToastMSec);
}

void DeviceLink::failTransfer(const QString& reason) {
    if (!m_transfer) return;
    const Transfer failed = *m_transfer;
    m_transfer.reset();
    // Nothing more goes out: the port is gone or does not take what is written.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [](const Line& l) { return l.kind != Line::Command; }),
                  m_queue.end());
    m_view.hideTransfer();
    m_dialogs.showMessage(formatMessage(
        QStringLiteral("Sending the tones to \"%s\" failed after %d of %d lines: %s.\nThe device did not get the whole "
                       "melody; send it again once the port works."),
        {failed.portName, (long long)failed.linesSent, (long long)failed.linesTotal, reason}));
}
