/*
 * Keeps one shared port manager alive across holders and ties the serial line to its receive
 * thread. Create and Free count holders, and the last Free stops the thread before deleting the
 * manager. Opening a port makes the thread watch the descriptor, and closing stops that watch
 * before the descriptor is closed. The thread hands HandleThreadReadString to the UI thread. That
 * step either reads and passes bytes to the read handler or, with no handler, only checks for a
 * hang-up. A lost line closes the port and the port-lost handler hears its name.
 */
#include "device/WinComportManager.h"

#include <utility>

TWinComportManager* ComportManager = nullptr;

namespace {
// Counts Create calls not yet matched by a Free.
int holders = 0;
}

TWinComportManager* TWinComportManager::Create(PortRegistry registry) {
    if (ComportManager) {
        ++holders;
        return ComportManager;
    }
    ComportManager = new TWinComportManager(std::move(registry));
    holders = 1;
    return ComportManager;
}

void TWinComportManager::Free() {
    if (--holders > 0) return;
    // Whatever the count reached, it ends at zero once the manager goes.
    holders = 0;
    // This also switches the worker to watching for hang-ups only.
    SetOnReadString(nullptr);
    FReceiveThread->Terminate();
    FReceiveThread->WaitFor();
    // With the pointer reset, the destructor skips Unwatch, because the joined worker no longer
    // watches anything.
    FReceiveThread.reset();
    // The global is cleared only when it points at this manager.
    if (ComportManager == this) ComportManager = nullptr;
    delete this;
}

int TWinComportManager::RefCount() { return holders; }

TWinComportManager::TWinComportManager(PortRegistry registry)
    : FReceiveThread(std::make_unique<TSerialThread>()), FRegistry(std::move(registry)) {
    FReceiveThread->SetOnThreadReadString([this] { HandleThreadReadString(); });
    FUnitFileName = QStringLiteral("TWinComportManager");
    FSendStringWithNLCR = true;
}

TWinComportManager::~TWinComportManager() {
    // The worker must not be watching the descriptor when it closes.
    if (FReceiveThread) FReceiveThread->Unwatch();
    FComFile.close();
}

void TWinComportManager::EnumComPorts(QStringList& Ports) const {
    Ports.clear();
    for (const PortInfo& p : FRegistry.list()) Ports.append(p.name);
}

QList<PortInfo> TWinComportManager::ListPorts() const { return FRegistry.list(); }

bool TWinComportManager::OpenCOMPort(int comport) {
    const auto port = FRegistry.find(comport);
    // An unlisted number returns before CloseCOMPort runs, so a port already held stays held.
    if (!port) return false;
    return OpenPath(port->devicePath, port->name);
}

bool TWinComportManager::OpenDevice(const QString& path) { return OpenPath(path, path); }

bool TWinComportManager::OpenPath(const QString& path, const QString& name) {
    // Callers close first; a port still held here would otherwise stay open and locked
    // with nothing left to close it.
    CloseCOMPort();
    // CloseCOMPort already ran, so a failed open leaves no port held; FComFile keeps the reason.
    if (!FComFile.open(path)) return false;
    FPortName = name;
    FPortPath = path;
    FReceiveThread->Watch(FComFile.fd());
    return true;
}

bool TWinComportManager::SetupCOMPort(std::uint32_t baudRate, std::uint32_t writeTimeOutMSec,
                                      std::uint32_t readTimeOutMSec) {
    if (!IsConnected()) return false;
    const bool lineSet = FComFile.configure(baudRate);
    // The time-outs are set even when configure refused the line settings.
    FComFile.setTimeouts(writeTimeOutMSec, readTimeOutMSec);
    return lineSet;
}

void TWinComportManager::SendText(QByteArray s) {
    if (s.isEmpty() || !IsConnected()) return;
    {
        // Detached for the write, restored on every way out.
        struct Restore {
            TGetAnsiStringProc& slot;
            TGetAnsiStringProc saved;
            ~Restore() { slot = std::move(saved); }
        } restore{FOnReadString, std::exchange(FOnReadString, nullptr)};
        if (FSendStringWithNLCR) s.append("\n\r", 2);
        (void)FComFile.write(s);
    }
    if (FComFile.state() == SerialLine::State::Lost) PortLost();
}

QByteArray TWinComportManager::ReadText() {
    if (!IsConnected()) return {};
    QByteArray text = FComFile.read(ReadChunk);
    // The bytes read before the loss are still returned after the port is closed.
    if (FComFile.state() == SerialLine::State::Lost) PortLost();
    return text;
}

void TWinComportManager::CloseCOMPort() {
    if (!IsConnected()) return;
    FReceiveThread->Unwatch();
    FComFile.close();
    FPortName.clear();
    FPortPath.clear();
}

void TWinComportManager::SetOnReadString(TGetAnsiStringProc handler) {
    FOnReadString = std::move(handler);
    // The worker polls for incoming bytes only while a handler is set.
    if (FReceiveThread) FReceiveThread->SetReceiving(bool(FOnReadString));
}

void TWinComportManager::SetUiHandOver(UiHandOver handOver) {
    FReceiveThread->SetHandOver(std::move(handOver));
}

void TWinComportManager::HandleThreadReadString() {
    if (!IsConnected()) return;
    if (!FOnReadString) {
        // Woken without reception: only a hang-up does that.
        if (FComFile.checkHangUp()) PortLost();
        return;
    }
    const QByteArray text = ReadText();
    // The handler is tested again because ReadText may have run PortLost, whose handler can clear
    // it.
    if (!text.isEmpty() && FOnReadString) FOnReadString(text);
}

void TWinComportManager::PortLost() {
    // The name is copied first because CloseCOMPort clears FPortName.
    const QString name = FPortName;
    CloseCOMPort();
    if (FOnPortLost) FOnPortLost(name);
}
