#pragma once

#include <QByteArray>
#include <QString>

#include "core/tones/Tone.h"

class Clock;
class ConnectionView;
class Dialogs;
class SerialPortManager;

// The device link: the Connection page (port list, connect, typed command lines, the
// receive log) and the Program page's Send, which transfers the recorded tones. It holds
// no port itself: the port manager does, and outlives it. Everything runs on the UI
// thread; the manager's read steps reach the log there.
class DeviceLink {
public:
    // Entries the receive log keeps; past it the oldest LogTrimCount go at once.
    static constexpr int LogLimit = 20000;
    static constexpr int LogTrimCount = 1000;

    // tones is the recorded tone list, which Send transfers as it is at that moment.
    DeviceLink(ConnectionView& view, Clock& clock, Dialogs& dialogs, SerialPortManager& ports,
               const ToneList& tones);
    // Lets go of the manager as shutDown() does.
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Hides the debug memo, installs the report of a port that went away, lists the ports
    // and selects the first. True when there is a port: the window then opens on the
    // Connection page, otherwise on the Program page. Nothing is connected yet.
    bool start();
    // Closes the held port and takes the link's handlers back from the manager, which
    // must not call into the link any more. Before the rest of the program goes.
    void shutDown();

    // --- the Connection page's commands ------------------------------------------------
    // Discover: lists the ports again with the first selected; a held port stays held.
    void discover();
    // Connect: closes the held port and opens the selected one; a toast says so.
    void connectSelected();
    // Send of the command line: its text goes out as one line (nothing when empty).
    void sendCommand();
    // Clear: empties the log and the debug memo.
    void clearLog();
    // The Receive box changed: pieces that arrive go to the log while it is checked.
    void receiveChanged();

    // --- the Program page's Send -------------------------------------------------------
    // Transfers the tone list (nothing when it is empty), then a toast gives the number of
    // tones and the milliseconds it took. The transfer's pauses block the UI thread.
    void sendTones();

private:
    bool discoverDevices();
    bool selectDevice();
    bool connectDevice(int index);
    bool sendLine(const QString& text);
    void logReceived(const QByteArray& text);
    void logPortLost(const QString& portName);

    ConnectionView& m_view;
    Clock& m_clock;
    Dialogs& m_dialogs;
    SerialPortManager& m_ports;
    const ToneList& m_tones;
    // Entries in the receive log since it was last cleared.
    int m_logEntries = 0;
};
