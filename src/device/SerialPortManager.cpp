#include "device/SerialPortManager.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <utility>

namespace {

QString groupOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    const group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

QString userName() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

}  // namespace

SerialPortManager::SerialPortManager(PortRegistry registry)
    : m_worker(std::make_unique<ReceiveWorker>()), m_registry(std::move(registry)) {
    m_worker->setReadStep([this] { readStep(); });
    // The worker always waits for bytes: without a read handler they are read and dropped,
    // so a talkative device is never held up by a full queue nobody reads.
    m_worker->setReceiving(true);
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
    if (!port) {
        closePort();
        m_openFailure = {SerialLine::OpenError::NotThere, QStringLiteral("not listed"), {}, {}, {}, {}};
        return false;
    }
    return openPath(port->devicePath, port->name, port->number, port->serial);
}

bool SerialPortManager::openDevice(const QString& path) { return openPath(path, path, 0, {}); }

bool SerialPortManager::openPath(const QString& path, const QString& name, int number,
                                 const QString& serial) {
    // Callers close first; a port still held here would otherwise stay open and locked
    // with nothing left to close it.
    closePort();
    m_openFailure = {};
    if (!m_line.open(path)) {
        m_openFailure = {m_line.openError(), m_line.errorText(), m_line.holder(), path, {}, {}};
        if (m_openFailure.error == SerialLine::OpenError::PermissionDenied) {
            m_openFailure.group = groupOf(path);
            m_openFailure.user = userName();
        }
        return false;
    }
    m_portName = name;
    m_portPath = path;
    m_portNumber = number;
    m_portSerial = serial;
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

bool SerialPortManager::sendText(QByteArray text) {
    m_writeError.clear();
    if (text.isEmpty()) return false;
    if (!isConnected()) {
        m_writeError = QStringLiteral("no port is held");
        return false;
    }
    qsizetype written = 0;
    {
        // The read handler is detached for the write and restored on every way out.
        struct Restore {
            ReadHandler& slot;
            ReadHandler saved;
            ~Restore() { slot = std::move(saved); }
        } restore{m_onRead, std::exchange(m_onRead, nullptr)};
        text.append("\n\r", 2);
        written = m_line.write(text);
    }
    if (written == text.size()) return true;
    m_writeError = m_line.errorText();
    if (m_line.state() == SerialLine::State::Lost) portLost();
    return false;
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
    m_portNumber = 0;
    m_portSerial.clear();
}

void SerialPortManager::setReadHandler(ReadHandler handler) {
    // What is still queued from while nobody listened goes, so that switching reception
    // on shows only what arrives from now on.
    if (!m_onRead && handler) m_line.discardInput();
    m_onRead = std::move(handler);
}

void SerialPortManager::setUiHandOver(UiHandOver handOver) {
    m_worker->setHandOver(std::move(handOver));
}

void SerialPortManager::readStep() {
    if (!isConnected()) return;
    const QByteArray text = readText();
    if (!text.isEmpty() && m_onRead) m_onRead(text);
}

void SerialPortManager::portLost() {
    const QString name = m_portName;
    closePort();
    if (m_onPortLost) m_onPortLost(name);
}
