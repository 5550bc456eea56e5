#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "app/ports/ConnectionView.h"

// A Connection page that remembers what the device link set, and whose device list,
// command line and Receive box a test fills in directly.
class FakeConnectionView : public ConnectionView {
public:
    void setDeviceList(const QStringList& entries, const QStringList& tips) override {
        devices = entries;
        tooltips = tips;
        deviceSel = -1;
    }
    int deviceCount() const override { return int(devices.size()); }
    QString deviceText(int index) const override { return devices.value(index); }
    void setDeviceIndex(int index) override {
        deviceSel = index >= 0 && index < devices.size() ? index : -1;
    }
    int deviceIndex() const override { return deviceSel; }
    QString commandText() const override { return command; }
    bool receiveChecked() const override {
        ++receiveQueries;
        return receive;
    }
    void appendLog(const QString& text) override {
        log.append(text);
        ++appended;
    }
    void appendLogEntries(const QStringList& entries) override {
        log.append(entries);
        appended += int(entries.size());
    }
    void removeOldestLog(int count) override {
        log.erase(log.begin(), log.begin() + std::min<qsizetype>(count, log.size()));
        removals.push_back(count);
    }
    void clearLog() override { log.clear(); }
    void setDebugVisible(bool visible) override { debugVisible = visible; }
    void clearDebug() override { ++debugClears; }
    void setHeldPort(const QString& entry, bool isHeld, const QString& text) override {
        heldEntry = entry;
        held = isHeld;
        status = text;
    }
    void showTransfer(int sent, int total, const QString& text) override {
        transferShown = true;
        linesSent = sent;
        linesTotal = total;
        transferText = text;
        progress.push_back(sent);
    }
    void hideTransfer() override { transferShown = false; }

    QStringList devices, tooltips;
    int deviceSel = -1;
    QString command;
    bool receive = false;
    mutable int receiveQueries = 0;  // how often the Receive box was looked at
    QStringList log;
    int appended = 0;           // appendLog calls so far
    std::vector<int> removals;  // the count of every removeOldestLog, in order
    bool debugVisible = true;
    int debugClears = 0;
    // The held port as shown: the marked entry, Connect or Disconnect, the status line.
    QString heldEntry;
    bool held = false;
    QString status;
    // The transfer as shown, and every lines-sent value it showed, in order.
    bool transferShown = false;
    int linesSent = 0, linesTotal = 0;
    QString transferText;
    std::vector<int> progress;
};
