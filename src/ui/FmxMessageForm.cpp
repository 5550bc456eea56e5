/*
 * Shows a yes-or-no question in a frameless, always-on-top modal dialog and reports the answer
 * through callbacks. showConfirmDialog builds a fresh TFmxMessageForm, calls SetQuestion so the
 * text is wrapped and the window resized, stores the OK and Cancel callbacks, centres the form,
 * then blocks in exec. A button click runs its callback first and then ends exec with 1 for OK or
 * 2 for Cancel. The exec result is not read, so the callbacks carry the whole answer.
 */
#include "ui/FmxMessageForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "app/dialogs/MessageDlgLayout.h"
#include "ui/QtPlatform.h"

TFmxMessageForm::TFmxMessageForm()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MessageDlg"));
    setWindowTitle(QStringLiteral("MessageDlg"));
    setModal(true);
    // The window itself is see-through; only the panel is drawn.
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing this dialog must not count as the application's last window closing and end the
    // program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(DesignWidth, DesignHeight);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameShape(QFrame::StyledPanel);
    pnlMsg->setAutoFillBackground(true);
    pnlMsg->setFixedHeight(DesignPanelHeight);

    Label1 = new QLabel(QStringLiteral("Confirm"), pnlMsg);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(33);
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(16);  // the layout is in pixels, and so is its type
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    moMessage = new QPlainTextEdit(pnlMsg);
    moMessage->setObjectName(QStringLiteral("moMessage"));
    moMessage->setReadOnly(true);

    Layout1 = new QWidget(pnlMsg);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setFixedHeight(57);
    btnOk = new QPushButton(QStringLiteral("OK"), Layout1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setFixedSize(81, 41);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Layout1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedSize(81, 41);
    // The buttons keep their design distance from the right edge (10 and 106 pixels)
    // whatever width the question gives the window.
    auto* buttons = new QHBoxLayout(Layout1);
    buttons->setContentsMargins(0, 7, 10, 9);
    buttons->setSpacing(15);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(5, 0, 5, 0);
    memoRow->addWidget(moMessage);

    auto* panel = new QVBoxLayout(pnlMsg);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(Label1);
    panel->addLayout(memoRow, 1);
    panel->addWidget(Layout1);

    // The panel spans the full width, centred vertically in the taller window.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(pnlMsg, 0, Qt::AlignVCenter);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TFmxMessageForm::SetQuestion(const QString& text) {
    // Lines are measured with the memo's own font, so the wrapping matches what the memo draws.
    const QFontMetricsF metrics(moMessage->font());
    // The chrome height is the fixed title and button-row heights, 33 + 57 = 90 pixels, which the
    // layout keeps outside the text area.
    const TMessageDlgLayout layout = LayoutMessageDlg(
        text, Label1->height() + Layout1->height(), width(), height(),
        [&metrics](const QString& line) {
            return TTextSize{metrics.horizontalAdvance(line), metrics.lineSpacing()};
        });
    // The memo is cleared first, so calling this again replaces the old question instead of
    // appending to it.
    moMessage->clear();
    for (const QString& line : layout.Lines) moMessage->appendPlainText(line);
    // Without a resize the panel keeps its design height of 233 and the window its width of 303.
    if (!layout.Resize) return;
    pnlMsg->setFixedHeight(qRound(layout.PanelHeight));
    setFixedWidth(layout.WindowWidth);
}

// The callback runs before done(), so it still sees the open dialog; done(1) then makes exec
// return.
void TFmxMessageForm::btnOkClick() {
    if (OnPressOK) OnPressOK();
    done(1);
}

void TFmxMessageForm::btnCancelClick() {
    if (OnPressCancel) OnPressCancel();
    done(2);
}

void QtPlatform::showConfirmDialog(const QString& text, TNotifyProc onOk, TNotifyProc onCancel) {
    // The unique_ptr destroys the form when this function returns, so each question gets a fresh
    // form.
    auto form = std::make_unique<TFmxMessageForm>();
    // The question is set before centring because it may widen the window; at the design size of
    // 303 x 379 the offset from the centre is (151, 189).
    form->SetQuestion(text);
    form->OnPressOK = std::move(onOk);
    form->OnPressCancel = std::move(onCancel);
    // Centred on the desktop, as the question belongs to no place in particular.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    form->exec();
    // Execution pauses 50 ms only after the dialog has closed and its callback has already run.
    sleep(50);
}
