#include "ui/dialogs/ConfirmDialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/ConfirmLayout.h"

ConfirmDialog::ConfirmDialog(QWidget* parent, bool translucent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_translucent(translucent) {
    setObjectName(QStringLiteral("MessageDlg"));
    setWindowTitle(QStringLiteral("MessageDlg"));
    setModal(true);
    // The window itself is see-through; only the panel is drawn. Without compositing the
    // window is masked to the panel (see eventFilter) and nothing else of it exists.
    if (m_translucent) setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(DesignWidth, DesignHeight);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("pnlMsg"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    m_panel->setFixedHeight(DesignPanelHeight);

    m_title = new QLabel(QStringLiteral("Confirm"), m_panel);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setFixedHeight(33);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);  // the layout is in pixels, and so is its type
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_message = new QPlainTextEdit(m_panel);
    m_message->setObjectName(QStringLiteral("moMessage"));
    m_message->setReadOnly(true);

    m_buttonBar = new QWidget(m_panel);
    m_buttonBar->setObjectName(QStringLiteral("Layout1"));
    m_buttonBar->setFixedHeight(57);
    m_ok = new QPushButton(QStringLiteral("OK"), m_buttonBar);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setFixedSize(81, 41);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_buttonBar);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setFixedSize(81, 41);
    // The buttons keep their design distance from the right edge (10 and 106 pixels)
    // whatever width the question gives the window.
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 7, 10, 9);
    buttons->setSpacing(15);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(5, 0, 5, 0);
    memoRow->addWidget(m_message);

    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(m_title);
    panel->addLayout(memoRow, 1);
    panel->addWidget(m_buttonBar);

    // The panel spans the full width, centred vertically in the taller window.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(m_panel, 0, Qt::AlignVCenter);

    if (!m_translucent) m_panel->installEventFilter(this);

    connect(m_ok, &QPushButton::clicked, this, &ConfirmDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ConfirmDialog::cancelClicked);
}

void ConfirmDialog::setQuestion(const QString& text) {
    const QFontMetricsF metrics(m_message->font());
    const ConfirmLayout layout = layoutConfirm(
        text, m_title->height() + m_buttonBar->height(), width(), height(),
        [&metrics](const QString& line) {
            return TextSize{metrics.horizontalAdvance(line), metrics.lineSpacing()};
        });
    m_message->clear();
    for (const QString& line : layout.lines) m_message->appendPlainText(line);
    if (!layout.resize) return;
    m_panel->setFixedHeight(qRound(layout.panelHeight));
    setFixedWidth(layout.windowWidth);
}

// The mask follows the panel wherever the layout puts it, as the question's lines change
// its height and the window's width.
bool ConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setMask(QRegion(m_panel->geometry()));
    return QDialog::eventFilter(watched, event);
}

void ConfirmDialog::okClicked() {
    if (m_onOk) m_onOk();
    done(1);
}

void ConfirmDialog::cancelClicked() {
    if (m_onCancel) m_onCancel();
    done(2);
}
