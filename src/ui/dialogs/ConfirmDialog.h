#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation dialog: a question in a panel with a "Confirm" title and OK and
// Cancel buttons, on a window whose own background is transparent, so only the panel
// shows. The chosen button's action runs while the dialog is still open; closing it any
// other way (Escape) runs neither. One is made for every question and destroyed after.
// Controls carry their names as objectName: MessageDlg (the window), pnlMsg, Label1,
// moMessage, Layout1, btnOk, btnCancel.
class ConfirmDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 303;
    static constexpr int DesignHeight = 379;
    static constexpr int DesignPanelHeight = 233;

    ConfirmDialog();

    // Fills the memo with the question's lines and sizes the panel and the window.
    void setQuestion(const QString& text);
    void setOnOk(std::function<void()> action) { m_onOk = std::move(action); }
    void setOnCancel(std::function<void()> action) { m_onCancel = std::move(action); }

private:
    void okClicked();
    void cancelClicked();

    std::function<void()> m_onOk;
    std::function<void()> m_onCancel;
    QFrame* m_panel;
    QLabel* m_title;
    QPlainTextEdit* m_message;
    QWidget* m_buttonBar;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
