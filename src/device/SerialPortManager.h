#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/PortRegistry.h"
#include "device/ReceiveWorker.h"
#include "device/SerialLine.h"

// The only component that touches the serial line. It lists the ports (PortRegistry),
// holds at most one of them, writes 8-bit text to it and reads what arrived. Every call
// and every call of the read handler happens on the UI thread; the receive worker only
// decides when a read step is worth running and hands it to the UI thread.
//
// Whoever uses it owns it: the program makes one before its window, tools and tests make
// their own. Destroying it stops the worker (without waiting for the UI thread) and then
// closes the held port.
class SerialPortManager {
public:
    // What a read step delivers: 8-bit text as it came from the port, zero bytes included.
    using ReadHandler = std::function<void(const QByteArray& text)>;
    // Told, once, the name of a held port that went away and has been closed.
    using PortLostHandler = std::function<void(const QString& portName)>;

    // The read step's most bytes at a time: what a fast device sends between two steps
    // is taken in one go rather than in many hops to the UI thread.
    static constexpr int ReadChunk = 4096;

    // Why the last openPort() or openDevice() failed.
    struct OpenFailure {
        SerialLine::OpenError error = SerialLine::OpenError::None;
        QString reason;      // the system's words ("Permission denied", ...)
        QString holder;      // the program holding the port, when the system tells
        QString devicePath;  // what was opened; empty when the port is not listed
        // With PermissionDenied: the group the device belongs to and who we run as.
        QString group;
        QString user;
    };

    explicit SerialPortManager(PortRegistry registry = PortRegistry::forUser());
    ~SerialPortManager();
    SerialPortManager(const SerialPortManager&) = delete;
    SerialPortManager& operator=(const SerialPortManager&) = delete;

    // --- listing ----------------------------------------------------------------------
    // Every port with its device path and description, sorted by name as text
    // ("COM1", "COM10", "COM2", ...).
    QList<PortInfo> listPorts() const;

    // --- the held port ----------------------------------------------------------------
    // Opens port COM<number> exclusively. Callers close the held port first; one still
    // held is closed here rather than left open with no way to close it. False (and no
    // port held) when the port is not listed or cannot be opened.
    bool openPort(int number);
    // Opens a device by its path, for tools that name the device directly.
    bool openDevice(const QString& path);
    OpenFailure lastOpenFailure() const { return m_openFailure; }
    // 8N1 at baudRate, no flow control, and the write and read time-outs. The kernel's
    // queues have a fixed size, so there is no queue size to ask for. False when a setting
    // was refused or no port is held; the other settings are still made.
    bool setUpLine(std::uint32_t baudRate, std::uint32_t writeTimeoutMSec,
                   std::uint32_t readTimeoutMSec);
    bool isConnected() const { return m_line.isOpen(); }
    // "COM<n>" (or the device path) of the held port; empty when none.
    QString portName() const { return isConnected() ? m_portName : QString(); }
    QString devicePath() const { return isConnected() ? m_portPath : QString(); }
    // The held port's COM number (0 for a device opened by its path) and its USB serial
    // number where it has one: what tells the same device when it comes back.
    int portNumber() const { return isConnected() ? m_portNumber : 0; }
    QString portSerial() const { return isConnected() ? m_portSerial : QString(); }
    // Writes text followed by LF CR; empty text or no port: nothing. True when every byte
    // went out; otherwise lastWriteError() says why. A port that went away is closed and
    // reported to the port-lost handler.
    bool sendText(QByteArray text);
    QString lastWriteError() const { return m_writeError; }
    // At most ReadChunk bytes from the input queue; when it is empty, waits up to the read
    // time-out for bytes. Empty when nothing came or no port is held.
    QByteArray readText();
    void closePort();

    // --- reception --------------------------------------------------------------------
    // Reception is on while a read handler is set: the read step passes what arrives on.
    // Without one, what arrives is read and dropped, and setting a handler drops what is
    // still queued: nothing that came while reception was off shows later.
    void setReadHandler(ReadHandler handler);
    bool isReceiving() const { return bool(m_onRead); }
    void setPortLostHandler(PortLostHandler handler) { m_onPortLost = std::move(handler); }
    // How read steps reach the UI thread; until it is set, nothing is received.
    void setUiHandOver(UiHandOver handOver);

    // Read steps handed to the UI thread and wake-ups of the receive worker so far.
    std::uint64_t readPasses() const { return m_worker->passes(); }
    std::uint64_t workerWakeups() const { return m_worker->wakeups(); }

private:
    bool openPath(const QString& path, const QString& name, int number, const QString& serial);
    // The read step, run on the UI thread when the worker asks for it.
    void readStep();
    // Closes a port that went away and tells the port-lost handler, once.
    void portLost();

    SerialLine m_line;
    std::unique_ptr<ReceiveWorker> m_worker;
    ReadHandler m_onRead;
    PortLostHandler m_onPortLost;
    PortRegistry m_registry;
    QString m_portName;
    QString m_portPath;
    int m_portNumber = 0;
    QString m_portSerial;
    OpenFailure m_openFailure;
    QString m_writeError;
};
