#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "app/dialogs/Toast.h"
#include "ui/Compositing.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/FileBrowserDialog.h"
#include "ui/dialogs/ToastWindow.h"

namespace {
// After a modal dialog has closed, the window system gets this long to take it away
// before the caller goes on.
constexpr std::uint32_t ClosedDialogPauseMSec = 50;

// A dialog made for one question. It is its owner window's child too, and an owner that
// goes away while the question is up takes the dialog with it: it is deleted here only
// when it is still there.
template <typename D>
class OneQuestion {
public:
    template <typename... Args>
    explicit OneQuestion(Args&&... args) : m_dialog(new D(std::forward<Args>(args)...)) {}
    ~OneQuestion() { delete m_dialog.data(); }
    OneQuestion(const OneQuestion&) = delete;
    OneQuestion& operator=(const OneQuestion&) = delete;

    D* operator->() const { return m_dialog.data(); }
    D* get() const { return m_dialog.data(); }
    bool alive() const { return !m_dialog.isNull(); }
    // Runs the dialog; an owner closing it by going away counts as Cancel.
    int exec() { return m_dialog->exec(); }

private:
    QPointer<D> m_dialog;
};
}  // namespace

struct QtDialogs::ToastHost {
    explicit ToastHost(Clock& clock) : window(translucentWindowsShow()), toast(clock, window) {}
    ToastWindow window;
    Toast toast;
};

QtDialogs::QtDialogs(Clock& clock, QWidget* mainWindow)
    : m_clock(clock), m_mainWindow(mainWindow), m_toast(std::make_shared<std::unique_ptr<ToastHost>>()) {}

QtDialogs::~QtDialogs() = default;

QWidget* QtDialogs::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return m_mainWindow;
}

void QtDialogs::showMessage(const QString& text) {
    OneQuestion<QMessageBox> box(QMessageBox::Warning, QStringLiteral("Piano"), text, QMessageBox::Ok,
                                 owner());
    box->setObjectName(QStringLiteral("messageBox"));
    // The box never grows past the screen: a text with more lines than fit shows its
    // start, and the whole text scrolls in the details.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 600;
    const int lineHeight = std::max(1, box->fontMetrics().lineSpacing());
    const qsizetype fit = std::max(4, (available - 12 * lineHeight) / lineHeight);
    const QStringList lines = text.split(u'\n');
    if (lines.size() > fit) {
        box->setText(lines.first(fit - 1).join(u'\n') + QStringLiteral("\n..."));
        box->setDetailedText(text);
    }
    box.exec();
}

void QtDialogs::showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) {
    OneQuestion<ConfirmDialog> dialog(owner(), translucentWindowsShow());
    dialog->setQuestion(text);
    dialog->setOnOk(std::move(onOk));
    dialog->setOnCancel(std::move(onCancel));
    // Centred on the desktop, as the question belongs to no place in particular.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog.exec();
    m_clock.sleep(ClosedDialogPauseMSec);
}

SaveChoice QtDialogs::askToSave(const QString& text) {
    OneQuestion<QMessageBox> box(QMessageBox::Question, QStringLiteral("Piano"), text,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner());
    box->setObjectName(QStringLiteral("saveQuestion"));
    box->button(QMessageBox::Save)->setObjectName(QStringLiteral("btnSaveTones"));
    box->button(QMessageBox::Discard)->setObjectName(QStringLiteral("btnDiscardTones"));
    box->button(QMessageBox::Cancel)->setObjectName(QStringLiteral("btnKeepOpen"));
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    m_clock.sleep(ClosedDialogPauseMSec);
    return answer == QMessageBox::Save ? SaveChoice::Save
           : answer == QMessageBox::Discard ? SaveChoice::Discard
                                            : SaveChoice::Cancel;
}

void QtDialogs::toast(const QString& text, int displayMSec) {
    // From any thread: the showing is posted to the UI thread. The window is made there
    // the first time, once for the run (widgets need the application object).
    m_clock.post([slot = std::weak_ptr(m_toast), &clock = m_clock, text, displayMSec] {
        const auto host = slot.lock();
        if (!host) return;
        if (!*host && qobject_cast<QApplication*>(QCoreApplication::instance()))
            *host = std::make_unique<ToastHost>(clock);
        if (*host) (*host)->toast.show(text, displayMSec);
    });
}

bool QtDialogs::showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                                PathChosen onChosen, const QStringList& extensions,
                                bool saveMode) {
    // File mode opens the path's folder and preselects the file; folder mode opens the
    // folder path.
    QString validExtensions;
    for (const QString& e : extensions) validExtensions += e + u';';
    OneQuestion<FileBrowserDialog> dialog(owner(), validExtensions);
    dialog->setSaveMode(saveMode);
    dialog->setTitle(title);
    dialog->setValidExtensions(validExtensions);
    dialog->setMode(mode);
    if (mode == BrowseMode::File)
        dialog->setStartFile(path);
    else
        dialog->setCurrentFolder(path);
    dialog->setOnChosen(std::move(onChosen));
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_clock.sleep(ClosedDialogPauseMSec);
    return ok;
}

void QtDialogs::inputQuery(const QString& caption, const QStringList& prompts,
                           const QStringList& defaults, QueryClosed onClose) {
    OneQuestion<QDialog> dialog(owner());
    dialog->setObjectName(QStringLiteral("inputQuery"));
    dialog->setWindowTitle(caption);
    auto* form = new QFormLayout(dialog.get());
    QList<QLineEdit*> edits;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        auto* edit = new QLineEdit(i < defaults.size() ? defaults[i] : QString(), dialog.get());
        edit->setObjectName(QStringLiteral("edValue%1").arg(i));
        form->addRow(prompts[i], edit);
        edits.append(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A prompt taken away with its owner was not answered: Cancel, with what it offered.
    const int result = accepted && dialog.alive() ? 1 : 2;
    QStringList values = defaults;
    if (dialog.alive()) {
        values.clear();
        for (QLineEdit* edit : edits) values.append(edit->text());
    }
    if (onClose) onClose(result, values);
}
