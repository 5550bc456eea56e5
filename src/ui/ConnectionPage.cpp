#include "ui/ConnectionPage.h"

#include <QCheckBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Icons.h"
#include "ui/SplitterBar.h"
#include "ui/TransferStrip.h"

namespace {
constexpr int kToolbarHeight = 48;
constexpr int kSplitterMinimum = 20;

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* speedButton(QWidget* parent, const QString& text, int imageIndex) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setProperty("imageIndex", imageIndex);
    if (imageIndex >= 0) button->setIcon(ImageListIcon(imageIndex));
    button->setToolButtonStyle(imageIndex >= 0 ? Qt::ToolButtonTextBesideIcon
                                               : Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

QWidget* toolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(kToolbarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    return bar;
}
}  // namespace

ConnectionPage::ConnectionPage(QWidget* page) : QObject(page) {
    // Top panel: Discover and Connect on the left, the list of serial ports below.
    m_devicePanel = named(new QWidget(page), "loConnect");
    auto* topColumn = new QVBoxLayout(m_devicePanel);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    QWidget* connectBar = named(toolbar(m_devicePanel), "tlbarConnect");
    auto* connectRow = static_cast<QHBoxLayout*>(connectBar->layout());
    m_discover = named(speedButton(connectBar, QStringLiteral("Discover"), 4), "sbDiscover");
    connectRow->addWidget(m_discover);
    m_connect = named(speedButton(connectBar, QStringLiteral("Connect"), 6), "sbConnect");
    connectRow->addWidget(m_connect);
    // Which port is held, in words; the list marks its entry as well. It takes the room
    // the bar has left and never widens the panel: a long device path is cut, and the
    // tooltip holds all of it.
    m_portStatus = named(new QLabel(QStringLiteral("Not connected"), connectBar), "lblPortStatus");
    m_portStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connectRow->addWidget(m_portStatus, 1);
    topColumn->addWidget(connectBar);
    m_devices = named(new QListWidget(m_devicePanel), "lbxDevices");
    topColumn->addWidget(m_devices);

    // Log panel: Clear, Receive, the command line and Send; the log; the debug memo.
    m_logPanel = named(new QWidget(page), "loLog");
    auto* logColumn = new QVBoxLayout(m_logPanel);
    logColumn->setContentsMargins(0, 0, 0, 0);
    logColumn->setSpacing(0);
    QWidget* logBar = named(toolbar(m_logPanel), "tlbarLog");
    auto* logRow = static_cast<QHBoxLayout*>(logBar->layout());
    m_clear = named(speedButton(logBar, QStringLiteral("Clear"), -1), "sbClearAll");
    logRow->addWidget(m_clear);
    m_receive = named(new QCheckBox(QStringLiteral("Receive"), logBar), "ckbxReceiveLog");
    logRow->addWidget(m_receive);
    m_command = named(new QLineEdit(logBar), "edCommand");
    logRow->addWidget(m_command, 1);
    m_sendCommand = named(speedButton(logBar, QStringLiteral("Send"), 2), "sbSendCommand");
    logRow->addWidget(m_sendCommand);
    logColumn->addWidget(logBar);
    m_log = named(new QPlainTextEdit(m_logPanel), "mmLog");
    m_log->setReadOnly(true);
    // The log is trimmed as it grows (DeviceLink::LogLimit); an undo history would keep
    // everything ever shown.
    m_log->setUndoRedoEnabled(false);
    logColumn->addWidget(m_log, 1);
    m_debug = named(new QPlainTextEdit(m_logPanel), "mmDebug");
    m_debug->setReadOnly(true);
    m_debugSplitter = named(new SplitterBar(m_log, m_debug, kSplitterMinimum, m_logPanel), "spltDbg");
    m_debugSplitter->setFixedHeight(4);
    logColumn->addWidget(m_debugSplitter);
    logColumn->addWidget(m_debug);

    m_splitter = named(new SplitterBar(m_devicePanel, m_logPanel, kSplitterMinimum, page), "spltDevices");
}

// --- device list ----------------------------------------------------------------------------

void ConnectionPage::setDeviceList(const QStringList& entries, const QStringList& tooltips) {
    m_devices->clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries[i], m_devices);
        if (i < tooltips.size()) item->setToolTip(tooltips[i]);
    }
    m_devices->setCurrentRow(-1);
    markHeldEntry();
}

void ConnectionPage::markHeldEntry() {
    for (int i = 0; i < m_devices->count(); ++i) {
        QListWidgetItem* item = m_devices->item(i);
        QFont font = item->font();
        font.setBold(!m_heldEntry.isEmpty() && item->text() == m_heldEntry);
        item->setFont(font);
        item->setIcon(font.bold() ? ImageListIcon(6) : QIcon());
    }
}

void ConnectionPage::setHeldPort(const QString& heldEntry, bool held, const QString& status) {
    m_heldEntry = heldEntry;
    markHeldEntry();
    m_connect->setText(held ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_portStatus->setText(status);
    m_portStatus->setToolTip(status);
}

int ConnectionPage::deviceCount() const { return m_devices->count(); }

QString ConnectionPage::deviceText(int index) const {
    const QListWidgetItem* item = m_devices->item(index);
    return item ? item->text() : QString();
}

void ConnectionPage::setDeviceIndex(int index) {
    m_devices->setCurrentRow(index >= 0 && index < m_devices->count() ? index : -1);
}

int ConnectionPage::deviceIndex() const { return m_devices->currentRow(); }

// --- command line and log -----------------------------------------------------------------

QString ConnectionPage::commandText() const { return m_command->text(); }

bool ConnectionPage::receiveChecked() const { return m_receive->isChecked(); }

void ConnectionPage::appendLog(const QString& text) {
    const QTextDocument* doc = m_log->document();
    // An empty log already holds one (empty) block, which the first entry takes over.
    const int before = m_logEntryBlocks.empty() ? 0 : doc->blockCount();
    m_log->appendPlainText(text);
    m_logEntryBlocks.push_back(doc->blockCount() - before);
}

void ConnectionPage::appendLogEntries(const QStringList& entries) {
    if (entries.isEmpty()) return;
    // One insertion for the lot: a fast device's output is shown without laying the
    // document out once per entry. The entries are joined with paragraph separators, and
    // each spans one block plus one per line break in it (CR LF counts once, as the
    // document counts it).
    QString joined;
    qsizetype size = 0;
    for (const QString& e : entries) size += e.size() + 1;
    joined.reserve(size);
    for (qsizetype n = 0; n < entries.size(); ++n) {
        const QString& e = entries[n];
        if (n > 0) joined += QChar::ParagraphSeparator;
        joined += e;
        int blocks = 1;
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QChar c = e[i];
            if (c == u'\r' && i + 1 < e.size() && e[i + 1] == u'\n') continue;
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) ++blocks;
        }
        m_logEntryBlocks.push_back(blocks);
    }
    m_log->appendPlainText(joined);
}

void ConnectionPage::removeOldestLog(int count) {
    int blocks = 0;
    for (; count > 0 && !m_logEntryBlocks.empty(); --count) {
        blocks += m_logEntryBlocks.front();
        m_logEntryBlocks.pop_front();
    }
    if (blocks == 0) return;
    if (m_logEntryBlocks.empty()) {
        m_log->clear();
        return;
    }
    // The document's own block limit drops blocks from the start without laying the rest
    // out again, many times faster than removing them through a cursor.
    QTextDocument* doc = m_log->document();
    doc->setMaximumBlockCount(std::max(1, doc->blockCount() - blocks));
    doc->setMaximumBlockCount(0);
}

void ConnectionPage::clearLog() {
    m_log->clear();
    m_logEntryBlocks.clear();
}

void ConnectionPage::setDebugVisible(bool visible) {
    m_debug->setVisible(visible);
    m_debugSplitter->setVisible(visible);
}

void ConnectionPage::clearDebug() { m_debug->clear(); }

void ConnectionPage::showTransfer(int linesSent, int linesTotal, const QString& text) {
    if (m_transferStrip) m_transferStrip->showProgress(linesSent, linesTotal, text);
}

void ConnectionPage::hideTransfer() {
    if (m_transferStrip) m_transferStrip->hide();
}
