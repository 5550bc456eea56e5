#pragma once

#include <QDialog>

#include "app/Platform.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation dialog: a question in a panel with a "Confirm" title and OK and
// Cancel buttons, on a window whose own background is transparent, so only the panel
// shows. The chosen button's callback runs while the dialog is still open; closing it
// any other way (Escape) runs neither. One is made for every question and destroyed after.
class TFmxMessageForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 303;
    static constexpr int DesignHeight = 379;
    static constexpr int DesignPanelHeight = 233;

    TFmxMessageForm();

    // Fills the memo with the question's lines and sizes the panel and the window.
    void SetQuestion(const QString& text);

    TNotifyProc OnPressOK;
    TNotifyProc OnPressCancel;

    QFrame* pnlMsg;
    QLabel* Label1;
    QPlainTextEdit* moMessage;
    QWidget* Layout1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void btnOkClick();
    void btnCancelClick();
};
