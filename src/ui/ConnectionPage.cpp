// The "Connection" page: the device list with its toolbar above, a splitter, and the log
// with the command line; the debug memo at the bottom is never shown.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Icons.h"
#include "ui/MainWindow.h"
#include "ui/SplitterBar.h"

namespace {
constexpr int kToolbarHeight = 48;
constexpr int kSplitterMinimum = 20;

QToolButton* SpeedButton(QWidget* parent, const QString& text, int imageIndex) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setProperty("imageIndex", imageIndex);
    if (imageIndex >= 0) button->setIcon(ImageListIcon(imageIndex));
    button->setToolButtonStyle(imageIndex >= 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

QWidget* Toolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(kToolbarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    return bar;
}
}  // namespace

void MainWindow::buildConnectionPage(QWidget* page) {
    // Top panel: Discover and Connect on the left, the list of serial ports below.
    QWidget* top = named(new QWidget(page), QStringLiteral("loConnect"));
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    QWidget* connectBar = named(Toolbar(top), QStringLiteral("tlbarConnect"));
    auto* connectRow = static_cast<QHBoxLayout*>(connectBar->layout());
    connectRow->addWidget(named(SpeedButton(connectBar, QStringLiteral("Discover"), 4), QStringLiteral("sbDiscover")));
    connectRow->addWidget(named(SpeedButton(connectBar, QStringLiteral("Connect"), 6), QStringLiteral("sbConnect")));
    connectRow->addStretch();
    topColumn->addWidget(connectBar);
    m_devices = named(new QListWidget(top), QStringLiteral("lbxDevices"));
    topColumn->addWidget(m_devices);

    // Log panel: Clear, Receive, the command line and Send; the log; the debug memo.
    QWidget* log = named(new QWidget(page), QStringLiteral("loLog"));
    auto* logColumn = new QVBoxLayout(log);
    logColumn->setContentsMargins(0, 0, 0, 0);
    logColumn->setSpacing(0);
    QWidget* logBar = named(Toolbar(log), QStringLiteral("tlbarLog"));
    auto* logRow = static_cast<QHBoxLayout*>(logBar->layout());
    logRow->addWidget(named(SpeedButton(logBar, QStringLiteral("Clear"), -1), QStringLiteral("sbClearAll")));
    m_receive = named(new QCheckBox(QStringLiteral("Receive"), logBar), QStringLiteral("ckbxReceiveLog"));
    logRow->addWidget(m_receive);
    m_command = named(new QLineEdit(logBar), QStringLiteral("edCommand"));
    logRow->addWidget(m_command, 1);
    logRow->addWidget(named(SpeedButton(logBar, QStringLiteral("Send"), 2), QStringLiteral("sbSendCommand")));
    logColumn->addWidget(logBar);
    m_log = named(new QPlainTextEdit(log), QStringLiteral("mmLog"));
    m_log->setReadOnly(true);
    // The log is trimmed as it grows (TMainForm::LogLimit); an undo history would keep
    // everything ever shown.
    m_log->setUndoRedoEnabled(false);
    logColumn->addWidget(m_log, 1);
    m_debug = named(new QPlainTextEdit(log), QStringLiteral("mmDebug"));
    m_debug->setReadOnly(true);
    auto* debugSplitter = named(new SplitterBar(m_log, m_debug, kSplitterMinimum, log), QStringLiteral("spltDbg"));
    debugSplitter->setFixedHeight(4);
    logColumn->addWidget(debugSplitter);
    logColumn->addWidget(m_debug);

    named(new SplitterBar(top, log, kSplitterMinimum, page), QStringLiteral("spltDevices"));
}
