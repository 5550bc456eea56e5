#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/ports/Clock.h"
#include "app/ports/Dialogs.h"

// The dialogs on Qt: the message box, the confirmation dialog, the toast, the program's
// own file browser and the input query. Each dialog belongs to the window it was asked
// from: the dialog that is up (a question from the browser's callback stacks above the
// browser instead of opening beneath it), else the main window. Modal ones run their own
// event loop and call back before they return.
class QtDialogs : public Dialogs {
public:
    // clock gives the toast its time and timers, carries toasts over to the UI thread and
    // pauses after a closed dialog; it must outlive this object. mainWindow owns the
    // dialogs asked for while no other dialog is up (may be null).
    explicit QtDialogs(Clock& clock, QWidget* mainWindow = nullptr);
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    void showMessage(const QString& text) override;
    void showConfirmDialog(const QString& text, Notify onOk, Notify onCancel) override;
    SaveChoice askToSave(const QString& text) override;
    void toast(const QString& text, int displayMSec) override;
    bool showFileBrowser(const QString& path, const QString& title, BrowseMode mode,
                         PathChosen onChosen, const QStringList& extensions,
                         bool saveMode) override;
    void inputQuery(const QString& caption, const QStringList& prompts,
                    const QStringList& defaults, QueryClosed onClose) override;

private:
    struct ToastHost;

    // The window a dialog opened now stacks above.
    QWidget* owner() const;

    Clock& m_clock;
    QPointer<QWidget> m_mainWindow;
    // The one toast window of the run, made on first use. Posted toasts reach it through
    // a weak reference, so one still on its way when this object goes finds nothing.
    std::shared_ptr<std::unique_ptr<ToastHost>> m_toast;
};
