#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/PortRegistry.h"
#include "device/SerialLine.h"
#include "device/SerialThread.h"

// The read handler: 8-bit text as it came from the port (zero bytes included).
using TGetAnsiStringProc = std::function<void(const QByteArray& aStr)>;
// Told, once, the name of a held port that went away and has been closed.
using TPortLostProc = std::function<void(const QString& portName)>;

class TAbstractWinComportManager {
public:
    virtual ~TAbstractWinComportManager() = default;
};

// The only component that touches the serial line. It lists the ports (PortRegistry),
// holds at most one of them, writes 8-bit text to it and reads what arrived. Every call
// and every call of the read handler happens on the UI thread; the receive worker only
// decides when a read step is worth running and hands it to the UI thread.
//
// One manager exists while the program runs, reached through ComportManager: Create makes
// it (or, while it exists, returns it and counts one more holder), Free releases one
// holder and, with the last, stops the worker and frees the manager.
class TWinComportManager : public TAbstractWinComportManager {
public:
    static TWinComportManager* Create(PortRegistry registry = PortRegistry::forUser());
    void Free();
    static int RefCount();

    const QString& UnitFileName() const { return FUnitFileName; }
    const PortRegistry& Registry() const { return FRegistry; }

    // --- listing ----------------------------------------------------------------------
    // Replaces Ports with the sorted port names ("COM1", "COM10", "COM2", ...).
    void EnumComPorts(QStringList& Ports) const;
    // The same ports with their device paths and descriptions.
    QList<PortInfo> ListPorts() const;

    // --- the held port ----------------------------------------------------------------
    // Opens port COM<comport> exclusively. Callers close the held port first; one still
    // held is closed here rather than left open with no way to close it. False (and no
    // port held) when the port is not listed or cannot be opened.
    bool OpenCOMPort(int comport);
    // Opens a device by its path, for tools that name the device directly.
    bool OpenDevice(const QString& path);
    // 8N1 at baudRate, no flow control, and the write and read time-outs. The kernel's
    // queues have a fixed size, so there is no queue size to ask for. False when a setting
    // was refused or no port is held; the other settings are still made.
    bool SetupCOMPort(std::uint32_t baudRate, std::uint32_t writeTimeOutMSec,
                      std::uint32_t readTimeOutMSec);
    bool IsConnected() const { return FComFile.isOpen(); }
    // "COM<n>" (or the device path) of the held port; empty when none.
    QString ConnectedPortName() const { return IsConnected() ? FPortName : QString(); }
    QString ConnectedDevicePath() const { return IsConnected() ? FPortPath : QString(); }
    // Writes s, followed by LF CR while SendStringWithNLCR; empty text or no port: nothing.
    // The read handler is detached for the write. Bytes the write time-out cuts off are
    // lost without a report; a port that went away is closed and reported (OnPortLost).
    void SendText(QByteArray s);
    // At most 80 bytes from the input queue; when it is empty, waits up to the read
    // time-out for bytes. Empty when nothing came or no port is held.
    QByteArray ReadText();
    void CloseCOMPort();

    // --- reception --------------------------------------------------------------------
    const TGetAnsiStringProc& OnReadString() const { return FOnReadString; }
    void SetOnReadString(TGetAnsiStringProc handler);
    bool SendStringWithNLCR() const { return FSendStringWithNLCR; }
    void SetSendStringWithNLCR(bool value) { FSendStringWithNLCR = value; }
    const TPortLostProc& OnPortLost() const { return FOnPortLost; }
    void SetOnPortLost(TPortLostProc handler) { FOnPortLost = std::move(handler); }
    // How read steps reach the UI thread; until it is set, nothing is received.
    void SetUiHandOver(UiHandOver handOver);

    // The read step, run on the UI thread when the worker asks for it.
    void HandleThreadReadString();

    TSerialThread& ReceiveThread() { return *FReceiveThread; }

    static constexpr int ReadChunk = 80;

private:
    explicit TWinComportManager(PortRegistry registry);
    ~TWinComportManager() override;
    bool OpenPath(const QString& path, const QString& name);
    // Closes a port that went away and tells OnPortLost, once.
    void PortLost();

    SerialLine FComFile;
    std::unique_ptr<TSerialThread> FReceiveThread;
    QString FUnitFileName;
    TGetAnsiStringProc FOnReadString;
    bool FSendStringWithNLCR = false;
    TPortLostProc FOnPortLost;
    PortRegistry FRegistry;
    QString FPortName;
    QString FPortPath;
};

// The one manager, or null before Create and after the last Free.
extern TWinComportManager* ComportManager;
