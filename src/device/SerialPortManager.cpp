#include "device/SerialPortManager.h"

#include <utility>

SerialPortManager::SerialPortManager(PortRegistry registry)
    : m_worker(std::make_unique<ReceiveWorker>()), m_registry(std::move(registry)) {
    m_worker->setReadStep([this] { readStep(); });
}

SerialPortManager::~SerialPortManager() {
    setReadHandler(nullptr);
    // The worker goes first: it must not be watching the descriptor when it closes.
    m_worker.reset();
    m_line.close();
}

QList<PortInfo> SerialPortManager::listPorts() const { return m_registry.list(); }

bool SerialPortManager::openPort(int number) {
    const auto port = m_registry.find(number);
    if (!port) return false;
    return openPath(port->devicePath, port->name);
}

bool SerialPortManager::openDevice(const QString& path) { return openPath(path, path); }

bool SerialPortManager::openPath(const QString& path, const QString& name) {
    // Callers close first; a port still held here would otherwise stay open and locked
    // with nothing left to close it.
    closePort();
    if (!m_line.open(path)) return false;
    m_portName = name;
    m_portPath = path;
    m_worker->watch(m_line.fd());
    return true;
}

bool SerialPortManager::setUpLine(std::uint32_t baudRate, std::uint32_t writeTimeoutMSec,
                                  std::uint32_t readTimeoutMSec) {
    if (!isConnected()) return false;
    const bool lineSet = m_line.configure(baudRate);
    m_line.setTimeouts(writeTimeoutMSec, readTimeoutMSec);
    return lineSet;
}

void SerialPortManager::sendText(QByteArray text) {
    if (text.isEmpty() || !isConnected()) return;
    {
        // The read handler is detached for the write and restored on every way out.
        struct Restore {
            ReadHandler& slot;
            ReadHandler saved;
            ~Restore() { slot = std::move(saved); }
        } restore{m_onRead, std::exchange(m_onRead, nullptr)};
        text.append("\n\r", 2);
        (void)m_line.write(text);
    }
    if (m_line.state() == SerialLine::State::Lost) portLost();
}

QByteArray SerialPortManager::readText() {
    if (!isConnected()) return {};
    QByteArray text = m_line.read(ReadChunk);
    if (m_line.state() == SerialLine::State::Lost) portLost();
    return text;
}

void SerialPortManager::closePort() {
    if (!isConnected()) return;
    m_worker->unwatch();
    m_line.close();
    m_portName.clear();
    m_portPath.clear();
}

void SerialPortManager::setReadHandler(ReadHandler handler) {
    m_onRead = std::move(handler);
    m_worker->setReceiving(bool(m_onRead));
}

void SerialPortManager::setUiHandOver(UiHandOver handOver) {
    m_worker->setHandOver(std::move(handOver));
}

void SerialPortManager::readStep() {
    if (!isConnected()) return;
    if (!m_onRead) {
        // Woken without reception: only a hang-up does that.
        if (m_line.checkHangUp()) portLost();
        return;
    }
    const QByteArray text = readText();
    if (!text.isEmpty() && m_onRead) m_onRead(text);
}

void SerialPortManager::portLost() {
    const QString name = m_portName;
    closePort();
    if (m_onPortLost) m_onPortLost(name);
}
