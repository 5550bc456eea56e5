#pragma once

#include <QObject>
#include <deque>

#include "app/ports/ConnectionView.h"

class QCheckBox;
class QLabel;
class TransferStrip;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// The "Connection" page: the device list with its toolbar above, a splitter, and the log
// with the command line; the debug memo at the bottom is hidden as designed. It shows what
// the device link sets through ConnectionView and decides nothing; its command controls
// are handed out typed, for wiring (wireDeviceLink).
//
// Every control carries the objectName that scripts and the diagnostics files know it by.
class ConnectionPage : public QObject, public ConnectionView {
    Q_OBJECT
public:
    // Builds the page's controls into page, the Connection tab's page widget, which owns
    // them and this object.
    explicit ConnectionPage(QWidget* page);

    // --- command controls ------------------------------------------------------------
    QToolButton* discoverButton() const { return m_discover; }
    QToolButton* connectButton() const { return m_connect; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* sendCommandButton() const { return m_sendCommand; }
    QCheckBox* receiveBox() const { return m_receive; }
    QLineEdit* commandEdit() const { return m_command; }

    // Where a running transfer shows: a strip over the window, which the window owns.
    // Without one, transfers show nowhere.
    void setTransferStrip(TransferStrip* strip) { m_transferStrip = strip; }
    TransferStrip* transferStrip() const { return m_transferStrip; }

    // --- the containers the window places ---------------------------------------------
    // The device panel (loConnect), the log panel (loLog) and the splitter bar between
    // them (spltDevices), which the user drags.
    QWidget* devicePanel() const { return m_devicePanel; }
    QWidget* logPanel() const { return m_logPanel; }
    QWidget* splitter() const { return m_splitter; }

    // --- ConnectionView ----------------------------------------------------------------
    void setDeviceList(const QStringList& entries, const QStringList& tooltips) override;
    int deviceCount() const override;
    QString deviceText(int index) const override;
    void setDeviceIndex(int index) override;
    int deviceIndex() const override;
    QString commandText() const override;
    bool receiveChecked() const override;
    void appendLog(const QString& text) override;
    void appendLogEntries(const QStringList& entries) override;
    void removeOldestLog(int count) override;
    void clearLog() override;
    void setDebugVisible(bool visible) override;
    void clearDebug() override;
    void setHeldPort(const QString& heldEntry, bool held, const QString& status) override;
    void showTransfer(int linesSent, int linesTotal, const QString& text) override;
    void hideTransfer() override;

private:
    void markHeldEntry();

    QWidget* m_devicePanel = nullptr;
    QWidget* m_logPanel = nullptr;
    QWidget* m_splitter = nullptr;
    QToolButton* m_discover = nullptr;
    QToolButton* m_connect = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_sendCommand = nullptr;
    QCheckBox* m_receive = nullptr;
    QLineEdit* m_command = nullptr;
    QListWidget* m_devices = nullptr;
    QPlainTextEdit* m_log = nullptr;
    // Text blocks of each log entry, oldest first: an entry with line breaks spans several.
    std::deque<int> m_logEntryBlocks;
    QPlainTextEdit* m_debug = nullptr;
    QWidget* m_debugSplitter = nullptr;
    QLabel* m_portStatus = nullptr;
    QString m_heldEntry;
    TransferStrip* m_transferStrip = nullptr;
};
