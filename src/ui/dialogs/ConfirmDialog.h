#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation dialog: a question in a panel with a "Confirm" title and OK and
// Cancel buttons, on a window whose own background is transparent, so only the panel
// shows. Where transparency would show as black (no compositing manager) the window is
// cut to the panel's shape instead. The chosen button's action runs while the dialog is still open; closing it any
// other way (Escape) runs neither. One is made for every question and destroyed after.
// Controls carry their names as objectName: MessageDlg (the window), pnlMsg, Label1,
// moMessage, Layout1, btnOk, btnCancel.
class ConfirmDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 303;
    static constexpr int DesignHeight = 379;
    static constexpr int DesignPanelHeight = 233;

    // parent: the window the question stacks above (may be null). translucent: whether
    // see-through parts of windows show what lies beneath on this desktop.
    explicit ConfirmDialog(QWidget* parent = nullptr, bool translucent = true);

    bool isTranslucent() const { return m_translucent; }

    // Fills the memo with the question's lines and sizes the panel and the window.
    void setQuestion(const QString& text);
    void setOnOk(std::function<void()> action) { m_onOk = std::move(action); }
    void setOnCancel(std::function<void()> action) { m_onCancel = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okClicked();
    void cancelClicked();

    std::function<void()> m_onOk;
    std::function<void()> m_onCancel;
    bool m_translucent;
    QFrame* m_panel;
    QLabel* m_title;
    QPlainTextEdit* m_message;
    QWidget* m_buttonBar;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
