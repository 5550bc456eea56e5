#pragma once

#include <QString>
#include <QStringList>

// The "Connection" page as the device link sees it: the device list, the command line,
// the Receive box, the receive log and the hidden debug memo.
class ConnectionView {
public:
    virtual ~ConnectionView() = default;

    // Replaces the device list; tooltips is parallel to entries (may be shorter).
    virtual void setDeviceList(const QStringList& entries, const QStringList& tooltips) = 0;
    virtual int deviceCount() const = 0;
    virtual QString deviceText(int index) const = 0;
    // -1 selects nothing.
    virtual void setDeviceIndex(int index) = 0;
    virtual int deviceIndex() const = 0;
    virtual QString commandText() const = 0;
    virtual bool receiveChecked() const = 0;
    // The receive log: one entry per call, whatever line breaks it holds.
    virtual void appendLog(const QString& text) = 0;
    // Several entries at once, in order; each stays its own entry.
    virtual void appendLogEntries(const QStringList& entries) = 0;
    // Removes the oldest count entries of the receive log.
    virtual void removeOldestLog(int count) = 0;
    virtual void clearLog() = 0;
    // The debug memo under the log, and its splitter: hidden as designed.
    virtual void setDebugVisible(bool visible) = 0;
    virtual void clearDebug() = 0;

    // The held port: the device list marks the entry heldEntry (none when empty), the
    // Connect button reads "Disconnect" while held, and the status line shows status.
    virtual void setHeldPort(const QString& heldEntry, bool held, const QString& status) = 0;

    // The running transfer, wherever the window shows it: lines sent out of lines to send
    // and a line of text, with a way to cancel. Hidden when no transfer runs.
    virtual void showTransfer(int linesSent, int linesTotal, const QString& text) = 0;
    virtual void hideTransfer() = 0;
};
