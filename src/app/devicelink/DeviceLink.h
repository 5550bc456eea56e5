#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/tones/Tone.h"

class Clock;
class ConnectionView;
class Dialogs;
class SerialPortManager;
class Timer;

// The device link: the Connection page (port list, connect and disconnect, typed command
// lines, the receive log) and the Program page's Send, which transfers the recorded tones.
// It holds no port itself: the port manager does, and outlives it. Everything runs on the
// UI thread; the manager's read steps reach the log there.
//
// Nothing here waits on the UI thread. Every line goes out through one paced queue: after
// a line the next waits its gap (20 ms, plus the transfer's 200 ms pauses) on a timer of
// the clock, so the window keeps playing, drawing and taking clicks while a transfer runs.
// The gaps are kept against a schedule rather than from each timer's firing, so a long
// transfer takes the time its pauses add up to.
class DeviceLink {
public:
    // Entries the receive log keeps; past it the oldest go, LogTrimCount at a time.
    static constexpr int LogLimit = 20000;
    static constexpr int LogTrimCount = 1000;
    // The most bytes one log entry shows; a longer piece read is split.
    static constexpr int LogEntryBytes = 80;
    // What arrives goes to the log at once as long as no more than LogBytesPerRefresh have
    // gone in within LogRefreshMSec; beyond that the log takes the newest bytes once per
    // LogRefreshMSec: laying text out costs far more than reading it, and nobody reads
    // 10 MB a second. What a flood sends beyond that is counted, and one entry says how
    // many entries were not shown.
    static constexpr std::uint32_t LogRefreshMSec = 100;
    static constexpr int LogBytesPerRefresh = 32 * 1024;
    // How long a port that went away is waited for, and how often it is looked for.
    static constexpr std::uint32_t ReconnectWindowMSec = 60000;
    static constexpr std::uint32_t ReconnectPollMSec = 200;

    // tones is the recorded tone list; Send transfers a copy of it as it is at that moment.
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
    // Stops at once whatever is under way (a transfer is dropped where it is: closing the
    // window must not wait for it), closes the held port and takes the link's handlers
    // back from the manager, which must not call into the link any more.
    void shutDown();

    // --- the Connection page's commands ------------------------------------------------
    // Discover: lists the ports again with the first selected; a held port stays held.
    void discover();
    // Connect: opens the selected port, and a toast says so; when it fails a message says
    // why and what to do. While a port is held the button is Disconnect: it closes it.
    void connectSelected();
    // Send of the command line (and Enter in it): its text goes out as one line. Nothing
    // when empty; refused with a toast when no port is held or a transfer runs.
    void sendCommand();
    // Clear: empties the log and the debug memo.
    void clearLog();
    // The Receive box changed: pieces that arrive go to the log while it is checked; what
    // arrives while it is not is dropped.
    void receiveChanged();

    // --- the Program page's Send -------------------------------------------------------
    // Starts the transfer of the tone list and returns: the lines go out on timers while
    // the transfer's progress shows. When every byte has gone out, a toast gives the
    // number of tones and the milliseconds it took. Refused with a toast when the list is
    // empty, no port is held or a transfer runs already.
    void sendTones();
    // Stops the transfer after the line that is going out: the tone lines still to come
    // are dropped and the end line goes out twice with its pauses, as at the end of every
    // transfer, so the device is not left waiting for tones.
    void cancelTransfer();
    bool transferRunning() const;

private:
    struct Line;
    struct Transfer;
    struct Reconnect;

    bool discoverDevices();
    bool selectDevice();
    bool connectDevice(int index);
    void disconnect();
    void showHeldPort();
    void enqueue(Line line);
    void pump();
    std::uint32_t sendQueued(const Line& line);
    void finishTransfer();
    void failTransfer(const QString& reason);
    void logReceived(const QByteArray& text);
    void refreshLog();
    void appendLog(const QString& text);
    void portLost(const QString& portName);
    void lookForLostPort();
    void stopReconnect();
    QString openFailureText(const QString& name) const;

    ConnectionView& m_view;
    Clock& m_clock;
    Dialogs& m_dialogs;
    SerialPortManager& m_ports;
    const ToneList& m_tones;
    // Entries in the receive log since it was last cleared.
    int m_logEntries = 0;
    // Pieces read and not yet in the log, newest last, and the entries dropped unshown.
    std::deque<QByteArray> m_unshown;
    qsizetype m_unshownBytes = 0;
    long long m_skippedEntries = 0;
    // The current refresh window: when it began and the bytes shown in it.
    std::uint32_t m_logWindowStart = 0;
    qsizetype m_logWindowBytes = 0;
    std::unique_ptr<Timer> m_logTimer;

    // The paced line queue and when its next line may go.
    std::deque<Line> m_queue;
    std::uint32_t m_nextLineAt = 0;
    std::unique_ptr<Timer> m_lineTimer;
    std::unique_ptr<Transfer> m_transfer;

    // The entry of the port connected through the page, and its USB serial number.
    QString m_heldEntry;
    int m_heldNumber = 0;
    QString m_heldSerial;
    std::unique_ptr<Reconnect> m_reconnect;
    std::unique_ptr<Timer> m_reconnectTimer;
    bool m_started = false;
};
